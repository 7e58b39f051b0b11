#include "app/modeler_shell.h"

#include <FL/Fl_File_Chooser.H>

#include <cerrno>
#include <string>

#include "common/file_names.h"
#include "common/safe_save.h"
#include "files/ray_frame.h"

void saveRayFileCallback(Fl_Widget* widget, void*) {
  ModelerShell* shell = shellOf(widget);
  const char* chosen = fl_file_chooser("Save RAY File", chooserFilters(kRaySave).c_str(),
                                       chooserStart(shell->rayDirectory).c_str(), 0);
  if (!chosen) return;
  std::string name, format;
  nameForSave(kRaySave, chosen, "", name, format);
  shell->rayDirectory = directoryOf(name);
  if (!mayReplace(name)) return;
  errno = 0;
  const RayExportResult result = exportRayFrame(*shell->view, name);
  const int error = errno;
  if (result != RayExportResult::Written)
    alertFileFailure(rayExportFailureText(result), name,
                     error ? saveErrorText(error) : "the file could not be written");
}
