/*
 * Handles the menu item for saving a ray file by giving runSave a command set to the shell's ray
 * directory.
 */
#include "app/modeler_shell.h"

#include <string>

#include "app/save_command.h"
#include "common/export_formats.h"

void saveRayFileCallback(Fl_Widget*, void* data) {
  ModelerShell* shell = shellOfItem(data);
  SaveCommand command("Save RAY File", shell->rayDirectory, ExportCommand::Ray);
  command.showsView = false;
  runSave(*shell, command);
}
