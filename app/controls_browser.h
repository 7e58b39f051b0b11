#pragma once

#include <FL/Fl_Browser.H>

// The Controls list. Measuring a line loads the list's X font, about a
// tenth of the start-up's work, which the first frame need not wait for:
// lines added before the list is first drawn or used are measured then.
class ControlsBrowser : public Fl_Browser {
 public:
  using Fl_Browser::Fl_Browser;

  void draw() override;
  int handle(int event) override;

 protected:
  int item_height(void* item) const override;
  int item_width(void* item) const override;

 private:
  // Gives the lines added so far their real sizes.
  void measure();

  bool measured_ = false;
};
