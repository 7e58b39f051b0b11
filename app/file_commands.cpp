#include "app/modeler_shell.h"

void ModelerShell::SaveImageFile(Fl_Widget*, void*) {}
void ModelerShell::SavePositionFile(Fl_Widget*, void*) {}
void ModelerShell::OpenPositionFile(Fl_Widget*, void*) {}

void saveImageFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOf(w)->SavePositionFile(w, d); }
