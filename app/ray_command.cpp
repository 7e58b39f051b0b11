#include "app/modeler_shell.h"

#include <FL/Fl_File_Chooser.H>

#include <string>

#include "common/export_formats.h"
#include "common/file_names.h"
#include "files/export_writers.h"
#include "view/modeler_view.h"

void saveRayFileCallback(Fl_Widget*, void* data) {
  ModelerShell* shell = shellOfItem(data);
  static const std::string filter = chooserFilter(ExportCommand::Ray);
  const char* chosen = fl_file_chooser("Save RAY File", filter.c_str(),
                                       chooserStart(shell->rayDirectory).c_str(), 0);
  if (!chosen) return;
  std::string name;
  const ExportFormat* format = formatToSaveOrAlert(ExportCommand::Ray, chosen, "", name);
  if (!format) return;
  shell->rayDirectory = directoryOf(name);
  if (mayReplace(name)) alertUnlessWritten(*format, ExportJob{*shell->view, name});
}
