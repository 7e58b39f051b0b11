/*
 * Asks for a JPEG quality in a small modal window and waits for the answer. AskQuality builds the
 * window and runs its own event loop, while the button callbacks report back by setting done,
 * cancelled and quality on the prompt they receive as data. parseQuality decides what counts as an
 * answer; a refused entry leaves done false, so the loop goes on.
 */
#include "app/quality_prompt.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// Cancel, the close box and Escape (the toolkit calls a window's callback
// for Escape too).
void cancelCallback(Fl_Widget*, void* data) {
  // Only sets the flags; AskQuality deletes the window after its loop, not while the window's own
  // callback is running.
  QualityPrompt* dialog = static_cast<QualityPrompt*>(data);
  dialog->cancelled = true;
  dialog->done = true;
}

// A group made while another is current would join it; the prompt's window
// must be top-level.
int detachedFromCurrentGroup() {
  // Called for the first argument of the base constructor, so it runs before that constructor
  // would join the current group. The 0 it returns is the group's x.
  Fl_Group::current(nullptr);
  return 0;
}

constexpr int kWidth = 260;
constexpr int kHeight = 120;

}  // namespace

bool parseQuality(const char* text, int& quality) {
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // strtol would take a sign as well; asking for a digit first refuses "-5" and "+5".
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  // "1 00" stops at the second number and "101" is out of range. A number too long for a long sets
  // errno, which is why it was cleared before the call.
  if (errno != 0 || *end != '\0' || value < 0 || value > 100) return false;
  quality = static_cast<int>(value);
  return true;
}

QualityPrompt::QualityPrompt() : Fl_Group(detachedFromCurrentGroup(), 0, 0, 0, "ok") { end(); }

void okCallback(Fl_Widget*, void* data) {
  QualityPrompt* dialog = static_cast<QualityPrompt*>(data);
  int quality = 0;
  if (!dialog->entry || !parseQuality(dialog->entry->value(), quality)) {
    if (dialog->message) dialog->message->label("Enter a whole number from 0 to 100.");
    if (dialog->entry) {
      dialog->entry->take_focus();
      dialog->entry->position(0, dialog->entry->size());  // selected, ready to retype
    }
    return;
  }
  dialog->quality = quality;
  dialog->done = true;
}

int QualityPrompt::AskQuality(Fl_Window* over, const std::string& path) {
  done = false;
  cancelled = false;
  quality = 0;
  Fl_Group* const previous = Fl_Group::current();
  Fl_Group::current(nullptr);

  Fl_Window* window = new Fl_Window(kWidth, kHeight, "Enter JPEG quality setting");
  window->callback(cancelCallback, this);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "a.jpg" is kept whole;
  // "out/a.jpg" also gives "a.jpg".
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string label =
      name.empty() ? "JPEG quality, from 0 to 100:" : "JPEG quality of " + name + ", 0 to 100:";
  Fl_Box* prompt = new Fl_Box(10, 8, kWidth - 20, 22);
  prompt->copy_label(label.c_str());
  prompt->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  entry = new Fl_Int_Input(10, 32, 60, 24);
  entry->value("95");
  message = new Fl_Box(10, 58, kWidth - 20, 22);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  message->labelcolor(FL_RED);
  message->labelsize(12);
  Fl_Button* cancel = new Fl_Button(kWidth - 150, kHeight - 34, 65, 24, "Cancel");
  cancel->callback(cancelCallback, this);
  Fl_Return_Button* ok = new Fl_Return_Button(kWidth - 75, kHeight - 34, 65, 24, "Ok");
  ok->callback(okCallback, this);
  window->end();
  if (over && over->shown())
    window->position(over->x() + (over->w() - kWidth) / 2, over->y() + (over->h() - kHeight) / 2);
  // A second command (another save, an open) must not start under it.
  window->set_modal();
  window->show();
  entry->take_focus();
  entry->position(0, entry->size());

  while (!done) {
    if (!window->shown()) {  // hidden by something else: as if closed
      cancelled = true;
      break;
    }
    Fl::wait();
  }
  // 0 is also a valid quality, so a caller must look at cancelled to tell the two apart.
  const int result = cancelled ? 0 : quality;

  // Both point into the window about to be deleted, and okCallback tests them for null.
  entry = nullptr;
  message = nullptr;
  delete window;  // and the widgets inside it
  Fl_Group::current(previous);
  return result;
}
