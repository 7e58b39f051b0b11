// View / Onion Skin: the neighbouring keys' poses as ghosts in the window's
// frames.

#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "view/modeler_view.h"

void onionSkinCallback(Fl_Widget* widget, void* data) {
  // The toolkit has flipped the toggle of the item it passes on as picked.
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  ModelerShell* shell = shellOfItem(data);
  ModelerView* view = shell->view;
  if (item && item->value()) {
    view->onionSkin = [shell] {
      const ModelerApplication& app = shell->application;
      return onionSkinPoses(app.Keys(), app.KeyTime(), snapshotOf(app));
    };
  } else {
    view->onionSkin = nullptr;
  }
  view->redraw();
}
