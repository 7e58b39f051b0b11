#pragma once

#include <functional>
#include <string>

#include "common/write_result.h"

class Fl_File_Chooser;
class Fl_Widget;
class ModelerShell;
struct ExportFormat;
struct ExportJob;
enum class ExportCommand;

// A save command's steps, which runSave takes in one order: chooser, format,
// questions, replace, write, alert. A step the command leaves empty takes
// the common form.
struct SaveCommand {
  // A command whose chooser is the common one, offering command's formats.
  SaveCommand(const char* title, std::string& directory, ExportCommand command);
  // A command that chooses its name itself (choose).
  explicit SaveCommand(std::string& directory) : directory(&directory) {}

  // The chooser: its title and patterns (tab apart), and the folder it
  // starts in, which then keeps the chosen name's folder.
  const char* title = "";
  std::string filter;
  std::string* directory;
  // The command whose formats it writes (the common format step).
  ExportCommand command{};
  // Where a chooser of the command's own is kept, made anew each time so its
  // filter starts at the first, and whose current filter gives a bare name
  // its ending; null: the toolkit's shared chooser.
  Fl_File_Chooser** own = nullptr;
  // Makes a widget the own chooser shows under its list (a box of options).
  std::function<Fl_Widget*()> extra;

  // Instead of the chooser above: false when cancelled, else the chosen
  // name and the current pattern.
  std::function<bool(std::string& chosen, std::string& pattern)> choose;
  // Heard once a name is chosen, before its format.
  std::function<void()> chosen;
  // The format a chosen name is written in and the name to write; null
  // after an alert. Common: formatToSave of command, alerting the endings
  // it writes.
  std::function<const ExportFormat*(const std::string& chosen, const std::string& pattern,
                                    std::string& name)>
      format;
  // The command's own questions, before a file is looked at; false to stop.
  std::function<bool(const ExportFormat& format, const std::string& name)> ask;
  // Whether the files may be replaced. Common: mayReplace of the file, then
  // of its writer's sidecar.
  std::function<bool(const ExportFormat& format, const std::string& name)> replace;
  // Whether the model window is shown (and raised) before the write.
  bool showsView = true;
  // Fills the job before the writer's questions (a frame is read before a
  // quality is asked, so the prompt is never in the picture).
  std::function<void(ExportJob& job)> prepare;
  // Writes the job. Common: writeExport.
  std::function<WriteResult(const ExportFormat& format, ExportJob& job)> write;
};

// Runs command through shell's view and windows, alerting a failed write
// with its result's texts. The write's result; cancelled when a step
// stopped the command (after its own alert, when it gave one).
WriteResult runSave(ModelerShell& shell, const SaveCommand& command);
