#pragma once

#include <FL/Fl_Group.H>

#include <functional>
#include <string>
#include <vector>

class Fl_Box;
class Fl_Int_Input;
class Fl_Window;

// The JPEG quality prompt. The group itself is never shown and holds no
// children; the prompt's window and widgets live only inside AskQuality.
class QualityPrompt : public Fl_Group {
 public:
  QualityPrompt();

  // Shows the prompt titled "Enter JPEG quality setting" with "95" preset,
  // its label naming the file path is for (its last component), centred over
  // `over` when given and kept on the screen, and waits. The prompt is as
  // wide as its label needs, within the screen; a longer label wraps, a long
  // name anywhere, so no text is ever cut. The prompt is modal: no other window of the
  // program takes events while it waits. "Ok" (or Return) accepts a
  // whole number from 0 to 100 and returns it; anything else is refused with
  // a message in the prompt, which stays open. "Cancel", Escape or the close
  // box set cancelled and return 0.
  int AskQuality(Fl_Window* over = nullptr, const std::string& path = "");

  bool done = false;       // a quality accepted, or the prompt cancelled
  bool cancelled = false;  // closed without a quality
  int quality = 0;         // the accepted quality

  // While AskQuality runs: the entry and the line for its refusal.
  Fl_Int_Input* entry = nullptr;
  Fl_Box* message = nullptr;
};

// The "Ok" button's callback; data is the QualityPrompt. Accepts the entry
// or refuses it.
void okCallback(Fl_Widget* widget, void* data);

// A quality entry as the prompt reads it: true, with quality set, for a
// whole number from 0 to 100 (blanks around it allowed).
bool parseQuality(const char* text, int& quality);

// text broken into lines no wider than width, as measure measures a line:
// at blanks where it can (the blank dropped), else between characters (a
// UTF-8 sequence kept whole). A piece wider than width on its own, one
// character, is a line of its own.
std::vector<std::string> wrapToWidth(const std::string& text, double width,
                                     const std::function<double(const std::string&)>& measure);
