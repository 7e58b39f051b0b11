#pragma once

#include <FL/Fl_Float_Input.H>

// A box a number is typed into. It takes a ',' as typed, which
// parseTypedNumber reads as the decimal point; the toolkit's own float box
// drops it, so "1,5" became 15.
class NumberBox : public Fl_Float_Input {
 public:
  NumberBox(int x, int y, int w, int h, const char* label = nullptr)
      : Fl_Float_Input(x, y, w, h, label) {}
  int handle(int event) override;
};
