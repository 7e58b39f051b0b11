#include "app/modeler_shell.h"

#include <FL/Fl_File_Chooser.H>

#include "files/file_alert.h"
#include "files/ray_frame.h"

void saveRayFileCallback(Fl_Widget* widget, void*) {
  const char* name = fl_file_chooser("Save RAY File", "*.ray", nullptr, 0);
  if (!name) return;
  const RayExportResult result = exportRayFrame(*shellOf(widget)->view, name);
  if (result != RayExportResult::Written) fileAlert(rayExportFailureText(result));
}
