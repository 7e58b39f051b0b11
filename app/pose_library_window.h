#pragma once

// Edit / Pose Library: shows the window "Pose Library" (made on first use)
// with the library folder's poses listed afresh.
void showPoseLibrary();

class Fl_Widget;
void poseLibraryCallback(Fl_Widget* widget, void* data);
