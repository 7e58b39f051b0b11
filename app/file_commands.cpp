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
  if (!openPositionFile(name, *view->camera, *ModelerApplication::Instance())) {
    std::fprintf(stderr, "Error: couldn't read position file %s\n", name.c_str());
    return;
  }
  view->redraw();
}

void saveImageFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SavePositionFile(w, d); }
