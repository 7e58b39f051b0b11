/*
 * Inserts a plain typed comma before the base class can filter it.
 */
#include "app/number_box.h"

#include <FL/Fl.H>

#include <cstring>

int NumberBox::handle(int event) {
  if (event == FL_KEYBOARD && !readonly() && !Fl::event_state(FL_CTRL | FL_ALT | FL_META) &&
      std::strcmp(Fl::event_text(), ",") == 0) {
    // Overwrites the selection, or inserts when position equals mark.
    replace(position(), mark(), ",", 1);
    return 1;
  }
  return Fl_Float_Input::handle(event);
}
