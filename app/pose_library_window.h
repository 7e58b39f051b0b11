#pragma once

class Fl_Widget;
class ModelerShell;

// Edit / Pose Library: shows shell's window "Pose Library" (made on first
// use) with the library folder's poses listed afresh.
void showPoseLibrary(ModelerShell& shell);

void poseLibraryCallback(Fl_Widget* widget, void* data);
