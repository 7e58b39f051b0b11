#include "app/modeler_shell.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/quality_prompt.h"
#include "common/export_formats.h"
#include "common/file_names.h"
#include "common/safe_save.h"
#include "files/export_writers.h"
#include "files/frame_capture.h"
#include "files/pose_open.h"
#include "model/pose.h"
#include "view/modeler_view.h"

std::string systemReason(int error, const char* otherwise) {
  return error != 0 ? saveErrorText(error) : otherwise;
}

std::string chooserStart(const std::string& lastDirectory) {
  if (!lastDirectory.empty()) return lastDirectory == "/" ? "/" : lastDirectory + "/";
  std::vector<char> cwd(4096);
  if (!getcwd(cwd.data(), cwd.size())) return "./";
  const std::string here = cwd.data();
  return here == "/" ? "/" : here + "/";
}

void alertFileFailure(const char* fixedText, const std::string& path, const std::string& reason) {
  const std::string text = std::string(fixedText) + "\n" + path + ": " + reason;
  fileAlert(text.c_str());
}

void alertUnlessWritten(const ExportFormat& format, const ExportJob& job) {
  const ExportResult result = writeExport(format, job);
  if (!result.written)
    alertFileFailure(result.alert, result.path.empty() ? job.path : result.path, result.reason());
}

void ModelerShell::SaveImageFile(Fl_Widget*, void*) {
  // A new chooser each time, so the filter always starts at "*.png".
  delete imageChooser;
  static const std::string filter = chooserFilter(ExportCommand::Image);
  imageChooser = new Fl_File_Chooser(chooserStart(imageDirectory).c_str(), filter.c_str(),
                                     Fl_File_Chooser::CREATE, "Save Frame As");
  imageChooser->show();
  while (imageChooser->shown()) Fl::wait();
  const char* chosen = imageChooser->value(1);
  if (!chosen) return;
  const char* pattern = imageChooser->filter();  // the current one, chosen in its menu
  const std::string extension = extensionFor(ExportCommand::Image, chosen, pattern ? pattern : "");
  // A name typed without an ending gets the chosen filter's.
  std::string name = chosen;
  if (lacksEnding(name)) name += extension;
  imageDirectory = directoryOf(name);

  // Read before the prompt opens, so the prompt is never in the picture.
  modelWindow->show();
  ExportJob job{*view, name};
  job.pixels = captureFrame(*view, job.width, job.height);

  // An ending no image format has (the all-files filter): nothing is written.
  const ExportFormat* format = formatOfExtension(ExportCommand::Image, extension);
  if (!format) return;
  if (format->id == OutputFormat::Jpeg) {
    QualityPrompt* dialog = new QualityPrompt();
    job.quality = dialog->AskQuality(mainWindow);
    const bool cancelled = dialog->cancelled;
    delete dialog;
    if (cancelled) return;
  }
  alertUnlessWritten(*format, job);
}

void ModelerShell::SavePositionFile(Fl_Widget*, void*) {
  static const std::string filter = chooserFilter(ExportCommand::Position);
  const char* chosen =
      fl_file_chooser("Save .pos File", filter.c_str(), chooserStart(positionDirectory).c_str(), 0);
  if (!chosen) return;
  const std::string name = chosen;
  positionDirectory = directoryOf(name);
  alertUnlessWritten(exportFormat(OutputFormat::Position), ExportJob{*view, name});
}

void ModelerShell::OpenPositionFile(Fl_Widget*, void*) {
  const char* chosen =
      fl_file_chooser("Open .pos File", "*.pos", chooserStart(positionDirectory).c_str(), 0);
  if (!chosen) return;
  const std::string name = chosen;
  positionDirectory = directoryOf(name);
  OpenPositionFileNamed(name);
}

void ModelerShell::OpenPositionFileNamed(const std::string& name) {
  ModelerApplication* app = ModelerApplication::Instance();
  std::string reason;
  app->BeginStep();
  const bool opened = openPose(name, *view, *app, reason);
  app->EndStep();
  if (!opened) {
    std::fprintf(stderr, "Error: couldn't read position file %s: %s\n", name.c_str(),
                 reason.c_str());
    alertFileFailure("Error opening file.", name, reason);
    return;
  }
  view->redraw();
}

void ModelerShell::ExportMeshFile(Fl_Widget*, void*) {
  delete meshChooser;
  static const std::string filter = chooserFilter(ExportCommand::Mesh);
  meshChooser = new Fl_File_Chooser(chooserStart(meshDirectory).c_str(), filter.c_str(),
                                    Fl_File_Chooser::CREATE, "Export Mesh As");
  meshChooser->show();
  while (meshChooser->shown()) Fl::wait();
  const char* chosen = meshChooser->value(1);
  if (!chosen) return;
  std::string name = chosen;
  const char* pattern = meshChooser->filter();
  const std::string extension = extensionFor(ExportCommand::Mesh, name, pattern ? pattern : "");
  const ExportFormat* format = formatOfExtension(ExportCommand::Mesh, extension);
  if (!format) {
    alertFileFailure("Save failed!", name,
                     "not a mesh file name (" + endingsText(ExportCommand::Mesh) + ")");
    return;
  }
  if (lacksEnding(name)) name += extension;
  meshDirectory = directoryOf(name);
  modelWindow->show();
  alertUnlessWritten(*format, ExportJob{*view, name});
}

void ModelerShell::ExportWalkCycle(Fl_Widget*, void*) {
  const ExportFormat& format = exportFormat(OutputFormat::WalkCycle);
  static const std::string filter = chooserFilter(ExportCommand::WalkCycle);
  const char* chosen = fl_file_chooser("Export Walk Cycle As", filter.c_str(),
                                       chooserStart(meshDirectory).c_str(), 0);
  if (!chosen) return;
  std::string name = chosen;
  if (lacksEnding(name)) name += format.ending();
  meshDirectory = directoryOf(name);
  // One loop from the walk's own pose (a first tick puts every walking limb
  // on the cycle); the controls are put back afterwards, so the export does
  // not move the figure.
  ModelerApplication* app = ModelerApplication::Instance();
  std::vector<double> saved;
  for (int i = 0; i < app->ControlCount(); ++i) saved.push_back(app->ControlValue(i));
  modelWindow->show();
  view->animationTick();
  ExportJob job{*view, name};
  job.ticks = kWalkCycleTicks;
  const ExportResult result = writeExport(format, job);
  for (int i = 0; i < app->ControlCount(); ++i)
    app->SetControlValue(i, saved[static_cast<std::size_t>(i)]);
  view->redraw();
  if (!result.written) alertFileFailure(result.alert, name, result.reason());
}

void exportMeshFileCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportMeshFile(w, d); }
void exportWalkCycleCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportWalkCycle(w, d); }
void saveImageFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SavePositionFile(w, d); }
