// The Pose Library window: a grid of the library's poses, each drawn by the
// figure's own renderer. The listing, name checks and applying live in
// files/pose_library.h; this is the toolkit's side.

#include "app/pose_library_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/window_placement.h"
#include "common/pose_snapshot.h"
#include "files/frame_capture.h"
#include "files/pose_library.h"
#include "files/pose_open.h"
#include "files/position_file.h"
#include "view/modeler_view.h"

// After the view: X11's None, which the toolkit's drawing brings, clashes with its enums.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

namespace {

constexpr int kSide = 120;          // a thumbnail's pixels a side
constexpr int kCellW = kSide + 10;  // a cell: the thumbnail and its name under it
constexpr int kCellH = kSide + 28;
constexpr int kColumns = 4;
constexpr int kBar = 40;  // the buttons' row

class PoseLibraryWindow;

class PoseCell : public Fl_Widget {
 public:
  PoseCell(int x, int y, PoseLibraryWindow* owner, int index)
      : Fl_Widget(x, y, kCellW, kCellH), owner_(owner), index_(index) {}
  void draw() override;
  int handle(int event) override;
  Fl_RGB_Image* image = nullptr;  // null for a file that is not a pose
  std::string name;

 private:
  PoseLibraryWindow* owner_;
  int index_;
};

class PoseLibraryWindow : public Fl_Double_Window {
 public:
  explicit PoseLibraryWindow(ModelerShell& shell)
      : Fl_Double_Window(kColumns * kCellW + 20, 2 * kCellH + kBar + 10, "Pose Library"),
        shell_(shell) {
    scroll_ = new Fl_Scroll(0, 0, w(), h() - kBar, nullptr);
    scroll_->type(Fl_Scroll::VERTICAL);
    scroll_->box(FL_DOWN_BOX);
    scroll_->scrollbar.clear_visible_focus();
    scroll_->end();
    auto* add = new Fl_Button(8, h() - kBar + 6, 140, 28, "Add Current Pose");
    add->callback([](Fl_Widget*, void* self) { static_cast<PoseLibraryWindow*>(self)->Add(); },
                  this);
    auto* remove = new Fl_Button(156, h() - kBar + 6, 80, 28, "Delete");
    remove->callback(
        [](Fl_Widget*, void* self) { static_cast<PoseLibraryWindow*>(self)->Delete(); }, this);
    // The grid takes the arrow keys; no button holds the focus.
    add->clear_visible_focus();
    remove->clear_visible_focus();
    end();
    resizable(scroll_);
  }

  // Lists the folder again; thumbnails of unchanged files are kept. The
  // chosen pose stays chosen by name (keep), or the first.
  void Refresh(const std::string& keep) {
    ModelerApplication* app = &shell_.application;
    poses_ = listPoseLibrary(poseLibraryFolder(), app->ControlCount());
    scroll_->clear();
    scroll_->scroll_to(0, 0);
    scroll_->begin();
    chosen_ = poses_.empty() ? -1 : 0;
    std::map<std::string, std::unique_ptr<Fl_RGB_Image>> kept;
    for (std::size_t i = 0; i < poses_.size(); ++i) {
      const LibraryPose& pose = poses_[i];
      auto* cell = new PoseCell(scroll_->x() + 4 + static_cast<int>(i % kColumns) * kCellW,
                                scroll_->y() + 4 + static_cast<int>(i / kColumns) * kCellH, this,
                                static_cast<int>(i));
      cell->name = pose.name;
      if (pose.name == keep) chosen_ = static_cast<int>(i);
      if (pose.valid) {
        const std::string key = pose.name + '\n' + pose.text;
        auto found = thumbnails_.find(key);
        if (found == thumbnails_.end()) found = thumbnails_.emplace(key, Render(pose)).first;
        cell->image = found->second.get();
        kept.insert(thumbnails_.extract(found));
      }
    }
    scroll_->end();
    thumbnails_ = std::move(kept);
    redraw();
  }

  void Choose(int index) {
    if (index < 0 || index >= static_cast<int>(poses_.size())) return;
    chosen_ = index;
    // Scroll just enough to show its row.
    const int top = (index / kColumns) * kCellH, view = scroll_->h() - 8;
    if (top < scroll_->yposition())
      scroll_->scroll_to(0, top);
    else if (top + kCellH > scroll_->yposition() + view)
      scroll_->scroll_to(0, top + kCellH - view);
    redraw();
  }
  int chosen() const { return chosen_; }

  // The chosen pose's controls, the camera as it stands, as one step; a
  // file that is not a pose changes nothing.
  void Apply() {
    if (chosen_ < 0 || !poses_[chosen_].valid) return;
    ModelerApplication* app = &shell_.application;
    ModelerView& view = *app->Shell()->view;
    const PositionFile& file = poses_[chosen_].file;
    app->BeginStep();
    applyPoseControls(file, *app);
    settlePoses(view, holdsEveryControl(file, app->ControlCount()));
    app->EndStep();
    view.redraw();
  }

  void Add() {
    const char* typed = fl_input("Name of the pose:", "");
    if (!typed) return;
    const std::string name = typed;
    std::string reason;
    const std::string folder = poseLibraryFolder();
    if (folder.empty()) {
      alertFileFailure(kNothingSaved, "~/.local/share/quorin-modeler/poses",
                       "neither XDG_DATA_HOME nor HOME tells where the library is");
      return;
    }
    const std::string path = poseLibraryPath(folder, name);
    if (!checkPoseName(name, reason)) {
      alertFileFailure(kNothingSaved, name, reason);
      return;
    }
    if (!makeFolders(folder)) {
      alertFileFailure("Save failed!", folder, systemReason(errno, "the folder could not be made"));
      return;
    }
    if (!mayReplace(path)) return;
    ModelerApplication* app = &shell_.application;
    const WriteResult saved = savePositionFile(path, *app->Shell()->view->camera, *app);
    if (!saved) {
      alertFileFailure(saved.alert, path, saved.reason());
      return;
    }
    std::string listed = path.substr(folder.size() + 1);
    listed.resize(listed.size() - 4);  // as the listing names it, without ".pos"
    Refresh(listed);
  }

  void Delete() {
    if (chosen_ < 0) return;
    const LibraryPose pose = poses_[chosen_];
    if (fl_choice("Delete %s?", "Cancel", "Delete", nullptr, pose.name.c_str()) != 1) return;
    if (unlink(pose.path.c_str()) != 0)
      alertFileFailure("Delete failed!", pose.path, systemReason(errno, "it could not be removed"));
    const std::string next =
        chosen_ + 1 < static_cast<int>(poses_.size()) ? poses_[chosen_ + 1].name : "";
    Refresh(next);
    if (next.empty() && !poses_.empty()) Choose(static_cast<int>(poses_.size()) - 1);
  }

  int handle(int event) override {
    if (event == FL_KEYBOARD && !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
      switch (Fl::event_key()) {
        case FL_Left: Choose(chosen_ - 1); return 1;
        case FL_Right: Choose(chosen_ + 1); return 1;
        case FL_Up: Choose(chosen_ - kColumns); return 1;
        case FL_Down: Choose(chosen_ + kColumns); return 1;
        case FL_Enter:
        case FL_KP_Enter: Apply(); return 1;
        case FL_Delete: Delete(); return 1;
        default: break;
      }
    }
    if (event == FL_FOCUS || event == FL_UNFOCUS) return 1;  // the window takes the keys
    return Fl_Double_Window::handle(event);
  }

 private:
  // Draws the pose on the Model view's back buffer at the current camera,
  // reads it back and puts every control back: the screen's frame is not
  // touched, and the next redraw paints the back buffer again.
  std::unique_ptr<Fl_RGB_Image> Render(const LibraryPose& pose) {
    ModelerApplication* app = &shell_.application;
    ModelerShell* shell = app->Shell();
    ModelerView& view = *shell->view;
    if (!shell->modelWindow->shown()) shell->modelWindow->show();
    int width = 0, height = 0;
    std::vector<unsigned char> frame;
    {
      const SavedPose saved(*app);
      applyPoseControls(pose.file, *app);
      settlePoses(view, holdsEveryControl(pose.file, app->ControlCount()));
      frame = captureFrame(view, width, height);
    }
    view.markPosesApplied();
    view.redraw();
    const std::vector<unsigned char> thumbnail = thumbnailOf(frame, width, height, kSide);
    auto* pixels = new uchar[thumbnail.size()];
    std::copy(thumbnail.begin(), thumbnail.end(), pixels);
    auto image = std::make_unique<Fl_RGB_Image>(pixels, kSide, kSide, 3);
    image->alloc_array = 1;  // the image frees the pixels
    return image;
  }

  ModelerShell& shell_;
  Fl_Scroll* scroll_;
  std::vector<LibraryPose> poses_;
  int chosen_ = -1;
  // Thumbnails by name and file text, so an unchanged file is drawn once.
  std::map<std::string, std::unique_ptr<Fl_RGB_Image>> thumbnails_;
};

void PoseCell::draw() {
  const bool chosen = owner_->chosen() == index_;
  fl_color(chosen ? FL_SELECTION_COLOR : FL_BACKGROUND_COLOR);
  fl_rectf(x(), y(), w(), h());
  const int ix = x() + (w() - kSide) / 2, iy = y() + 4;
  if (image) {
    image->draw(ix, iy);
  } else {
    fl_color(FL_DARK2);
    fl_rectf(ix, iy, kSide, kSide);
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA, 14);
    fl_draw("not a pose", ix, iy, kSide, kSide, FL_ALIGN_CENTER);
  }
  fl_color(chosen ? fl_contrast(FL_BLACK, FL_SELECTION_COLOR) : FL_BLACK);
  fl_font(FL_HELVETICA, 12);
  fl_draw(name.c_str(), x() + 2, iy + kSide, w() - 4, h() - kSide - 4,
          FL_ALIGN_CENTER | FL_ALIGN_CLIP);
}

int PoseCell::handle(int event) {
  if (event != FL_PUSH || Fl::event_button() != FL_LEFT_MOUSE) return Fl_Widget::handle(event);
  owner_->Choose(index_);
  owner_->Apply();
  return 1;
}

}  // namespace

void poseLibraryCallback(Fl_Widget*, void* data) { showPoseLibrary(*shellOfItem(data)); }

void showPoseLibrary(ModelerShell& shell) {
  if (!shell.poseLibrary) shell.poseLibrary = new PoseLibraryWindow(shell);
  auto* window = static_cast<PoseLibraryWindow*>(shell.poseLibrary);
  window->Refresh("");
  placeBelow(*shell.mainWindow, *window);
  window->show();
}
