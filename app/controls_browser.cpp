#include "app/controls_browser.h"

#include <FL/Enumerations.H>

void ControlsBrowser::draw() {
  measure();
  Fl_Browser::draw();
}

int ControlsBrowser::handle(int event) {
  // Only what the user does in the list needs the lines' sizes; being
  // shown, focused or passed over does not.
  switch (event) {
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
    case FL_PASTE:
      measure();
      break;
    default:
      break;
  }
  return Fl_Browser::handle(event);
}

int ControlsBrowser::item_height(void* item) const {
  // Any stand-in will do: measure() takes the same one back out.
  return measured_ ? Fl_Browser::item_height(item) : textsize() + 2;
}

int ControlsBrowser::item_width(void* item) const {
  return measured_ ? Fl_Browser::item_width(item) : 0;
}

void ControlsBrowser::measure() {
  if (measured_) return;
  // Hiding a line takes its height out of the list's total, showing it
  // puts the height back in: out goes the stand-in, in the real one.
  const int lines = size();
  for (int line = 1; line <= lines; ++line) hide(line);
  measured_ = true;
  for (int line = 1; line <= lines; ++line) show(line);
}
