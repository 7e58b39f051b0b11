#include "app/modeler_shell.h"

#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include "draw/ray_export.h"
#include "view/modeler_view.h"

void saveRayFileCallback(Fl_Widget* widget, void*) {
  const char* name = fl_file_chooser("Save RAY File", "*.ray", nullptr, 0);
  if (!name) return;
  if (!beginRayExport(name)) {
    fl_alert("Error opening file.");
    return;
  }
  // One frame drawn synchronously: every block is written before the file
  // is closed. The chooser ran its own event loop, so the view's context
  // may no longer be the current one.
  ModelerView* view = shellOf(widget)->view;
  if (view->shown()) view->make_current();
  view->draw();
  if (!endRayExport()) fl_alert("Error writing file.");
}
