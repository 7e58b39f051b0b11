/*
 * Takes one save from a chosen name to a written file, each step either the command's own function
 * or the common form. A step that stops returns at once, so nothing after it runs and no write is
 * tried. The name to write comes out of the format step, not the chooser, and every later step
 * uses that one. Questions come before the job is built, and the writer's quality prompt comes
 * last before the write.
 */
#include "app/save_command.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>

#include "app/modeler_shell.h"
#include "app/quality_prompt.h"
#include "common/export_formats.h"
#include "common/file_names.h"
#include "files/export_writers.h"
#include "view/modeler_view.h"

namespace {

bool chooseName(const SaveCommand& command, std::string& chosen, std::string& pattern) {
  const std::string start = chooserStart(*command.directory);
  if (!command.own) {
    const char* name = fl_file_chooser(command.title, command.filter.c_str(), start.c_str(), 0);
    if (!name) return false;
    chosen = name;
    pattern.clear();
    return true;
  }
  Fl_File_Chooser*& chooser = *command.own;
  // The chooser outlives this call in the command's slot, so the one from the previous save is
  // deleted here.
  delete chooser;
  chooser = new Fl_File_Chooser(start.c_str(), command.filter.c_str(), Fl_File_Chooser::CREATE,
                                command.title);
  if (command.extra) chooser->add_extra(command.extra());
  chooser->show();
  while (chooser->shown()) Fl::wait();
  const char* name = chooser->value(1);
  if (!name) return false;
  chosen = name;
  // Read after the chooser closes, so it is the filter the user left selected.
  const char* filter = chooser->filter();
  pattern = filter ? filter : "";
  return true;
}

}  // namespace

SaveCommand::SaveCommand(const char* title, std::string& directory, ExportCommand command)
    : title(title), filter(chooserFilter(command)), directory(&directory), command(command) {}

WriteResult runSave(ModelerShell& shell, const SaveCommand& command) {
  std::string chosen, pattern;
  if (!(command.choose ? command.choose(chosen, pattern) : chooseName(command, chosen, pattern)))
    return WriteResult::stopped();
  if (command.chosen) command.chosen();
  std::string name;
  const ExportFormat* format =
      command.format ? command.format(chosen, pattern, name)
                     : formatToSaveOrAlert(command.command, chosen.c_str(), pattern.c_str(), name);
  // Stopping here leaves the remembered folder as it was; stopping at a later step keeps the new
  // one.
  if (!format) return WriteResult::stopped();
  *command.directory = directoryOf(name);
  if (command.ask && !command.ask(*format, name)) return WriteResult::stopped();
  const ExportWriter& writer = exportWriter(*format);
  const bool replaces =
      command.replace ? command.replace(*format, name)
                      : mayReplace(name) && (!writer.sidecar || mayReplace(writer.sidecar(name)));
  if (!replaces) return WriteResult::stopped();

  if (command.showsView) shell.modelWindow->show();
  ExportJob job{*shell.view, name};
  if (command.prepare) command.prepare(job);
  if (writer.asksQuality) {
    QualityPrompt* dialog = new QualityPrompt();
    job.quality = dialog->AskQuality(shell.mainWindow, name);
    // Copied out because the dialog is deleted before the answer is used.
    const bool cancelled = dialog->cancelled;
    delete dialog;
    if (cancelled) return WriteResult::stopped();
  }
  const WriteResult result =
      command.write ? command.write(*format, job) : writeExport(*format, job);
  // A cancelled write gets no alert. A result without a path of its own is reported under the
  // chosen name.
  if (!result && !result.cancelled)
    alertFileFailure(result.alert, result.path.empty() ? name : result.path, result.reason());
  return result;
}
