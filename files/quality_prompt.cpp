#include "files/quality_prompt.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>

#include <cstdlib>

namespace {

// The window's close box (and Escape) cancel.
void closeCallback(Fl_Widget*, void* data) {
  QualityPrompt* dialog = static_cast<QualityPrompt*>(data);
  dialog->cancelled = true;
  dialog->done = true;
}

// A group made while another is current would join it; the prompt's window
// must be top-level.
int detachedFromCurrentGroup() {
  Fl_Group::current(nullptr);
  return 0;
}

}  // namespace

QualityPrompt::QualityPrompt() : Fl_Group(detachedFromCurrentGroup(), 0, 0, 0, "ok") { end(); }

void okCallback(Fl_Widget*, void* data) { static_cast<QualityPrompt*>(data)->done = true; }

int QualityPrompt::AskQuality() {
  done = false;
  cancelled = false;
  Fl_Group* const previous = Fl_Group::current();
  Fl_Group::current(nullptr);

  Fl_Window* window = new Fl_Window(200, 100, "Enter JPEG quality setting");
  window->callback(closeCallback, this);
  // Shows only its label, drawn above it and centred on the window.
  Fl_Text_Display* text = new Fl_Text_Display(100, 20, 0, 0, "Enter JPEG quality setting");
  Fl_Int_Input* input = new Fl_Int_Input(85, 30, 30, 20);
  input->value("95");
  Fl_Button* ok = new Fl_Button(75, 60, 50, 20, "Ok");
  ok->callback(okCallback, this);
  window->end();
  window->show();

  while (!done) {
    if (!window->shown()) {  // hidden by something else: as if closed
      cancelled = true;
      break;
    }
    Fl::wait();
  }
  const int quality = cancelled ? 0 : std::atoi(input->value());

  window->remove(ok);
  window->remove(input);
  window->remove(text);
  delete ok;
  delete input;
  delete text;
  delete window;
  Fl_Group::current(previous);
  return quality;
}
