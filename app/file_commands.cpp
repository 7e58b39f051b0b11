#include "app/modeler_shell.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "files/quality_prompt.h"
#include "files/file_alert.h"
#include "common/file_names.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/position_file.h"
#include "files/save_image.h"
#include "view/modeler_view.h"

void ModelerShell::SaveImageFile(Fl_Widget*, void*) {
  // A new chooser each time, so the filter always starts at "*.png".
  delete imageChooser;
  imageChooser = new Fl_File_Chooser(".", "*.png\t*.jpg", Fl_File_Chooser::CREATE, "Save Frame As");
  imageChooser->show();
  while (imageChooser->shown()) Fl::wait();
  const char* chosen = imageChooser->value(1);
  if (!chosen) return;
  const std::string name = chosen;
  const char* pattern = imageChooser->filter();  // the current one, chosen in its menu
  const std::string extension = imageExtensionFor(name, pattern ? pattern : "");

  // Read before the prompt opens, so the prompt is never in the picture.
  modelWindow->show();
  int width = 0;
  int height = 0;
  const std::vector<unsigned char> pixels = captureFrame(*view, width, height);

  int quality = 95;
  if (extension == ".jpg") {
    QualityPrompt* dialog = new QualityPrompt();
    quality = dialog->AskQuality();
    const bool cancelled = dialog->cancelled;
    delete dialog;
    if (cancelled) return;
  }
  if (!saveImage(name.c_str(), pixels.data(), width, height, extension.c_str(), quality))
    fileAlert("Save failed!");
}

void ModelerShell::SavePositionFile(Fl_Widget*, void*) {
  const char* chosen = fl_file_chooser("Save .pos File", "*.pos", nullptr, 0);
  if (!chosen) return;
  if (!savePositionFile(chosen, *view->camera, *ModelerApplication::Instance()))
    fileAlert("Save failed!");
}

void ModelerShell::OpenPositionFile(Fl_Widget*, void*) {
  const char* chosen = fl_file_chooser("Open .pos File", "*.pos", nullptr, 0);
  if (!chosen) return;
  const std::string name = chosen;
  std::string reason;
  if (!openPositionFile(name, *view->camera, *ModelerApplication::Instance(), &reason)) {
    std::fprintf(stderr, "Error: couldn't read position file %s: %s\n", name.c_str(),
                 reason.c_str());
    return;
  }
  view->redraw();
}

void ModelerShell::ExportMeshFile(Fl_Widget*, void*) {
  delete meshChooser;
  meshChooser = new Fl_File_Chooser(".", "glTF binary (*.glb)\tWavefront OBJ (*.obj)",
                                    Fl_File_Chooser::CREATE, "Export Mesh As");
  meshChooser->show();
  while (meshChooser->shown()) Fl::wait();
  const char* chosen = meshChooser->value(1);
  if (!chosen) return;
  std::string name = chosen;
  const char* pattern = meshChooser->filter();
  const std::string extension = meshExtensionFor(name, pattern ? pattern : "");
  if (extension != ".glb" && extension != ".obj") {
    fileAlert("Save failed!");
    return;
  }
  if (lacksEnding(name)) name += extension;
  modelWindow->show();
  const MeshFormat format = extension == ".glb" ? MeshFormat::Glb : MeshFormat::Obj;
  if (exportMeshFrame(*view, name, format) != MeshExportResult::Written) fileAlert("Save failed!");
}

void ModelerShell::ExportWalkCycle(Fl_Widget*, void*) {
  const char* chosen = fl_file_chooser("Export Walk Cycle As", "*.glb", nullptr, 0);
  if (!chosen) return;
  std::string name = chosen;
  if (lacksEnding(name)) name += ".glb";
  // One loop from the walk's own pose (a first tick puts every walking limb
  // on the cycle); the controls are put back afterwards, so the export does
  // not move the figure.
  ModelerApplication* app = ModelerApplication::Instance();
  std::vector<double> saved;
  for (int i = 0; i < app->ControlCount(); ++i) saved.push_back(app->ControlValue(i));
  modelWindow->show();
  view->animationTick();
  const MeshExportResult result = exportWalkCycle(*view, kWalkCycleTicks, name);
  for (int i = 0; i < app->ControlCount(); ++i) app->SetControlValue(i, saved[static_cast<std::size_t>(i)]);
  view->redraw();
  if (result != MeshExportResult::Written) fileAlert("Save failed!");
}

void exportMeshFileCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportMeshFile(w, d); }
void exportWalkCycleCallback(Fl_Widget* w, void* d) { shellOf(w)->ExportWalkCycle(w, d); }
void saveImageFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SavePositionFile(w, d); }
