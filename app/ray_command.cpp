#include "app/modeler_shell.h"

void saveRayFileCallback(Fl_Widget*, void*) {}
