#include "app/modeler_shell.h"

#include <string>

#include "app/save_command.h"
#include "common/export_formats.h"

void saveRayFileCallback(Fl_Widget* widget, void*) {
  ModelerShell* shell = shellOf(widget);
  SaveCommand command;
  command.title = "Save RAY File";
  command.filter = chooserFilter(ExportCommand::Ray);
  command.directory = &shell->rayDirectory;
  command.command = ExportCommand::Ray;
  command.showsView = false;
  runSave(*shell, command);
}
