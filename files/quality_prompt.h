#pragma once

#include <FL/Fl_Group.H>

// The JPEG quality prompt. The group itself is never shown and holds no
// children; the prompt's window and widgets live only inside AskQuality.
class QualityPrompt : public Fl_Group {
 public:
  QualityPrompt();

  // Shows "Enter JPEG quality setting" with "95" preset and waits for "Ok";
  // returns the entry read as atoi reads it. The prompt is not modal. When
  // its window is closed instead, cancelled is set and 0 returned.
  int AskQuality();

  bool done = false;       // "Ok" pressed or the window closed
  bool cancelled = false;  // the window closed without "Ok"
};

// The "Ok" button's callback; data is the QualityPrompt.
void okCallback(Fl_Widget* widget, void* data);
