// The Edit menu's commands that change the whole pose at once.

#include <FL/Fl.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <string>
#include <vector>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "files/pose_open.h"
#include "files/position_file.h"
#include "model/mirror_pose.h"
#include "view/modeler_view.h"

namespace {

// The text box that has the keyboard, when a key stroke is being handled:
// its ctrl+c and ctrl+v stay its own.
Fl_Input_* focusedTextBox() {
  if (Fl::event() != FL_SHORTCUT && Fl::event() != FL_KEYBOARD) return nullptr;
  return dynamic_cast<Fl_Input_*>(Fl::focus());
}

// Takes what the clipboard holds when asked for it: the toolkit hands it
// over in an event.
class PasteTarget : public Fl_Widget {
 public:
  PasteTarget() : Fl_Widget(0, 0, 0, 0) {}
  void draw() override {}
  int handle(int event) override {
    if (event != FL_PASTE || !app) return 0;
    app->PastePoseText(std::string(Fl::event_text() ? Fl::event_text() : "", Fl::event_length()));
    return 1;
  }
  ModelerApplication* app = nullptr;  // the one that asked last
};

}  // namespace

void ModelerApplication::MirrorPose() {
  BeginStep();
  ControlTable mirrored(*this);
  mirrorPose(mirrored);
  for (int i = 0; i < controlCount; ++i) SetControlValue(i, mirrored.get(i));
  EndStep();
}

void ModelerApplication::CopyPose() {
  if (Fl_Input_* box = focusedTextBox()) {
    box->copy(1);
    return;
  }
  if (!shell || !shell->view) return;
  const std::string text = formatPositionFile(*shell->view->camera, *this);
  Fl::copy(text.c_str(), static_cast<int>(text.size()), 1);
}

void ModelerApplication::PastePose() {
  if (Fl_Input_* box = focusedTextBox()) {
    Fl::paste(*box, 1);
    return;
  }
  // Outside every window, so that it draws nothing and takes no events but the
  // paste; one for the process, pasting for the application that asked last.
  static PasteTarget* target = [] {
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    PasteTarget* made = new PasteTarget();
    Fl_Group::current(current);
    return made;
  }();
  target->app = this;
  Fl::paste(*target, 1);
}

bool ModelerApplication::PastePoseText(const std::string& text) {
  PositionFile file;
  std::string reason;
  bool read = false;
  if (text.size() > kMaxPositionFileBytes)
    reason = "more than " + std::to_string(kMaxPositionFileBytes) + " bytes";
  else if (parsePositionFile(text, static_cast<unsigned>(controlCount), file, &reason))
    read = true;
  if (read && file.pairs.empty()) {
    read = false;
    reason = "it sets no control";
  }
  if (!read || !shell || !shell->view) {
    fileAlert(("No pose pasted: the clipboard does not hold a position file (" + reason + ").")
                  .c_str());
    return false;
  }
  // The controls only: the camera stays where it is.
  std::vector<bool> listed(static_cast<std::size_t>(controlCount), false);
  BeginStep();
  for (const PositionPair& pair : file.pairs) {
    SetControlValue(static_cast<int>(pair.index), pair.value);
    listed[pair.index] = true;
  }
  settlePoses(*shell->view, std::find(listed.begin(), listed.end(), false) == listed.end());
  EndStep();
  shell->view->redraw();
  return true;
}
