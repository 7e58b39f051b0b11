// The menu and list callbacks that act on the application rather than on
// the shell's windows: the shell's menu table names them, the application
// carries them out.

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include <string>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/unsaved_work.h"

namespace {

void hideBoth(ModelerShell* shell) {
  shell->mainWindow->hide();
  shell->modelWindow->hide();
}

// Ends the program, once a changed pose and changed keys are saved or
// given up.
void quit(ModelerShell* shell) {
  if (shell->SettleUnsaved(UnsavedMoment::Quitting)) hideBoth(shell);
}

}  // namespace

void windowCloseCallback(Fl_Widget* widget, void*) {
  // The toolkit also calls a window's callback for Escape (FL_SHORTCUT);
  // only the window system's close button closes.
  if (Fl::event() != FL_CLOSE) return;
  quit(static_cast<ModelerShell*>(widget->user_data()));
}

void exitCallback(Fl_Widget*, void* data) { quit(shellOfItem(data)); }

void animateCallback(Fl_Widget* widget, void* data) {
  // The toolkit has flipped the toggle of the item it passes on as picked.
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  shellOfItem(data)->application.SetAnimating(item && item->value() != 0);
}

void addKeyCallback(Fl_Widget*, void* data) {
  if (!shellOfItem(data)->application.AddKey())
    fileAlert(("No key added: the animation holds " + std::to_string(kMaxKeys) +
               " keys, the most it may hold. Delete one first.")
                  .c_str());
}
void deleteKeyCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.DeleteKey(); }

void playKeysCallback(Fl_Widget* widget, void* data) {
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  shellOfItem(data)->application.SetPlayingKeys(item && item->value() != 0);
}
void keyCameraCallback(Fl_Widget* widget, void* data) {
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  shellOfItem(data)->application.SetKeyingCamera(item && item->value() != 0);
}

void controlsBrowserCallback(Fl_Widget* widget, void*) {
  ModelerShell* shell = shellOf(widget);
  ModelerApplication* app = &shell->application;
  for (int i = 0; i < app->ControlCount(); ++i) {
    if (shell->controlsBrowser->selected(i + 1))
      app->ShowControl(i);
    else
      app->HideControl(i);
  }
}

void undoCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.Undo(); }
void redoCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.Redo(); }
void resetPoseCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.ResetPose(); }
void mirrorPoseCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.MirrorPose(); }
void copyPoseCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.CopyPose(); }
void pastePoseCallback(Fl_Widget*, void* data) { shellOfItem(data)->application.PastePose(); }
void pinFeetCallback(Fl_Widget* widget, void* data) {
  // The toolkit has flipped the toggle of the item it passes on as picked.
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  shellOfItem(data)->application.SetPinFeet(item && item->value() != 0);
}
