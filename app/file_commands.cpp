#include "app/modeler_shell.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/quality_prompt.h"
#include "common/file_names.h"
#include "common/safe_save.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "files/position_file.h"
#include "files/save_image.h"
#include "model/pose.h"
#include "view/modeler_view.h"

std::string systemReason(int error, const char* otherwise) {
  return error != 0 ? saveErrorText(error) : otherwise;
}

namespace {

// The chosen name as kind saves it, or false after an alert that lists the
// endings kind writes.
bool nameToSave(const SaveKind& kind, const char* chosen, const char* pattern, std::string& name,
                std::string& format) {
  if (nameForSave(kind, chosen, pattern ? pattern : "", name, format)) return true;
  alertFileFailure("Save failed!", chosen,
                   "this command writes only names ending in " + endingsText(kind));
  return false;
}

}  // namespace

std::string chooserStart(const std::string& lastDirectory) {
  if (!lastDirectory.empty()) return lastDirectory == "/" ? "/" : lastDirectory + "/";
  std::vector<char> cwd(4096);
  if (!getcwd(cwd.data(), cwd.size())) return "./";
  const std::string here = cwd.data();
  return here == "/" ? "/" : here + "/";
}

bool mayReplace(const std::string& path) {
  // A target that is not a regular file is refused by the save itself.
  struct stat s;
  if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return true;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Escape and the close box answer the rightmost button, Return the middle.
  return fl_choice("Replace %s?", "Cancel", "Replace", nullptr, name.c_str()) == 1;
}

void alertFileFailure(const char* fixedText, const std::string& path, const std::string& reason) {
  const std::string text = std::string(fixedText) + "\n" + path + ": " + reason;
  fileAlert(text.c_str());
}

void ModelerShell::SaveImageFile(Fl_Widget*, void*) {
  // A new chooser each time, so the filter always starts at "*.png".
  delete imageChooser;
  imageChooser =
      new Fl_File_Chooser(chooserStart(imageDirectory).c_str(), chooserFilters(kImageSave).c_str(),
                          Fl_File_Chooser::CREATE, "Save Frame As");
  imageChooser->show();
  while (imageChooser->shown()) Fl::wait();
  const char* chosen = imageChooser->value(1);
  if (!chosen) return;
  // The current filter, chosen in its menu, gives a bare name its ending.
  std::string name, extension;
  if (!nameToSave(kImageSave, chosen, imageChooser->filter(), name, extension)) return;
  imageDirectory = directoryOf(name);
  if (!mayReplace(name)) return;

  // Read before the prompt opens, so the prompt is never in the picture.
  modelWindow->show();
  int width = 0;
  int height = 0;
  const std::vector<unsigned char> pixels = captureFrame(*view, width, height);

  int quality = 95;
  if (extension == ".jpg") {
    QualityPrompt* dialog = new QualityPrompt();
    quality = dialog->AskQuality(mainWindow, name);
    const bool cancelled = dialog->cancelled;
    delete dialog;
    if (cancelled) return;
  }
  errno = 0;
  if (!saveImage(name.c_str(), pixels.data(), width, height, extension.c_str(), quality))
    alertFileFailure("Save failed!", name, systemReason(errno, "the image could not be encoded"));
}

void ModelerShell::SavePositionFile(Fl_Widget*, void*) { SavePose(); }

bool ModelerShell::SavePose() {
  const char* chosen = fl_file_chooser("Save .pos File", chooserFilters(kPositionSave).c_str(),
                                       chooserStart(positionDirectory).c_str(), 0);
  if (!chosen) return false;
  std::string name, format;
  nameForSave(kPositionSave, chosen, "", name, format);
  positionDirectory = directoryOf(name);
  if (!mayReplace(name)) return false;
  ModelerApplication* app = ModelerApplication::Instance();
  errno = 0;
  if (!savePositionFile(name, *view->camera, *app)) {
    alertFileFailure("Save failed!", name, systemReason(errno, "the file could not be written"));
    return false;
  }
  app->MarkPoseSaved();
  return true;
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
  if (opened) app->MarkPoseSaved();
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
  meshChooser =
      new Fl_File_Chooser(chooserStart(meshDirectory).c_str(), chooserFilters(kMeshSave).c_str(),
                          Fl_File_Chooser::CREATE, "Export Mesh As");
  meshChooser->show();
  while (meshChooser->shown()) Fl::wait();
  const char* chosen = meshChooser->value(1);
  if (!chosen) return;
  std::string name, extension;
  if (!nameToSave(kMeshSave, chosen, meshChooser->filter(), name, extension)) return;
  meshDirectory = directoryOf(name);
  if (!mayReplace(name)) return;
  if (extension == ".obj" && !mayReplace(mtlPathFor(name))) return;
  modelWindow->show();
  const MeshFormat format = extension == ".glb" ? MeshFormat::Glb : MeshFormat::Obj;
  MeshExportFailure failure;
  if (exportMeshFrame(*view, name, format, &failure) != MeshExportResult::Written)
    alertFileFailure("Save failed!", failure.path,
                     failure.reason.empty() ? "the file could not be written" : failure.reason);
}

void ModelerShell::ExportWalkCycle(Fl_Widget*, void*) {
  const char* chosen = fl_file_chooser("Export Walk Cycle As", chooserFilters(kWalkSave).c_str(),
                                       chooserStart(meshDirectory).c_str(), 0);
  if (!chosen) return;
  std::string name, format;
  if (!nameToSave(kWalkSave, chosen, "", name, format)) return;
  meshDirectory = directoryOf(name);
  if (!mayReplace(name)) return;
  // One loop from the walk's own pose (a first tick puts every walking limb
  // on the cycle); the controls are put back afterwards, so the export does
  // not move the figure.
  ModelerApplication* app = ModelerApplication::Instance();
  std::vector<double> saved;
  for (int i = 0; i < app->ControlCount(); ++i) saved.push_back(app->ControlValue(i));
  modelWindow->show();
  view->animationTick();
  errno = 0;
  const MeshExportResult result = exportWalkCycle(*view, kWalkCycleTicks, name);
  const int error = errno;
  for (int i = 0; i < app->ControlCount(); ++i)
    app->SetControlValue(i, saved[static_cast<std::size_t>(i)]);
  view->redraw();
  if (result == MeshExportResult::ShapeChanged)
    alertFileFailure("Save failed!", name, "the figure changed its make-up during the walk");
  else if (result != MeshExportResult::Written)
    alertFileFailure("Save failed!", name, systemReason(error, "the file could not be written"));
}

void exportMeshFileCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportMeshFile(w, d); }
void exportWalkCycleCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportWalkCycle(w, d); }
void saveImageFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SavePositionFile(w, d); }
