#include "app/quality_prompt.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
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

constexpr char kTitle[] = "Enter JPEG quality setting";
constexpr int kMargin = 10;
constexpr int kMinWidth = 260;  // the message of a refused entry fits
// A window manager draws the title between its buttons, in a bold face
// about the toolkit's size; this much room beside it keeps it whole.
constexpr int kTitleRoom = 180;
constexpr int kMaxWidth = 640;

// The label as the toolkit draws it: "@@" is how it shows an '@', which
// alone would start a symbol.
std::string asLabel(const std::vector<std::string>& lines) {
  std::string label;
  for (const std::string& line : lines) {
    if (!label.empty()) label += '\n';
    for (char c : line) label += c == '@' ? std::string("@@") : std::string(1, c);
  }
  return label;
}

}  // namespace

std::vector<std::string> wrapToWidth(const std::string& text, double width,
                                     const std::function<double(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string joined = line.empty() ? word : line + ' ' + word;
    if (measure(joined) <= width) {
      line = joined;
    } else {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      for (std::size_t i = 0; i < word.size();) {
        std::size_t next = i + 1;
        while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80)
          ++next;
        const std::string longer = line + word.substr(i, next - i);
        if (!line.empty() && measure(longer) > width) {
          lines.push_back(line);
          line.clear();
          continue;
        }
        line = longer;
        i = next;
      }
    }
    start = end + 1;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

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

  // Sized to what it shows, within the screen it opens on.
  fl_open_display();
  int screenX = 0, screenY = 0, screenW = 0, screenH = 0;
  if (over && over->shown())
    Fl::screen_work_area(screenX, screenY, screenW, screenH, over->x() + over->w() / 2,
                         over->y() + over->h() / 2);
  else
    Fl::screen_work_area(screenX, screenY, screenW, screenH);
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::string text =
      name.empty() ? "JPEG quality, from 0 to 100:" : "JPEG quality of " + name + ", 0 to 100:";
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);  // the label's face
  const int widest = std::max(kMinWidth, std::min(kMaxWidth, screenW - 4 * kMargin));
  const std::string label = asLabel(wrapToWidth(
      text, widest - 2 * kMargin, [](const std::string& s) { return fl_width(s.c_str()); }));
  int textW = 0, textH = 0;
  fl_measure(label.c_str(), textW, textH);
  fl_font(FL_HELVETICA_BOLD, FL_NORMAL_SIZE);
  const int titleW = static_cast<int>(fl_width(kTitle)) + kTitleRoom;
  const int width = std::max({kMinWidth, titleW, textW + 2 * kMargin});
  const int labelH = std::max(22, textH + 6);
  const int entryY = 8 + labelH + 2;
  const int height = entryY + 88;

  Fl_Window* window = new Fl_Window(width, height, kTitle);
  window->callback(cancelCallback, this);
  Fl_Box* prompt = new Fl_Box(kMargin, 8, width - 2 * kMargin, labelH);
  prompt->copy_label(label.c_str());
  prompt->labelfont(FL_HELVETICA);
  prompt->labelsize(FL_NORMAL_SIZE);
  prompt->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  entry = new Fl_Int_Input(kMargin, entryY, 60, 24);
  entry->value("95");
  message = new Fl_Box(kMargin, entryY + 26, width - 2 * kMargin, 22);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  message->labelcolor(FL_RED);
  message->labelsize(12);
  Fl_Button* cancel = new Fl_Button(width - 150, height - 34, 65, 24, "Cancel");
  cancel->callback(cancelCallback, this);
  Fl_Return_Button* ok = new Fl_Return_Button(width - 75, height - 34, 65, 24, "Ok");
  ok->callback(okCallback, this);
  window->end();
  int x = screenX + (screenW - width) / 2, y = screenY + (screenH - height) / 2;
  if (over && over->shown()) {
    x = over->x() + (over->w() - width) / 2;
    y = over->y() + (over->h() - height) / 2;
  }
  window->position(std::max(screenX, std::min(x, screenX + screenW - width)),
                   std::max(screenY, std::min(y, screenY + screenH - height)));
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
  const int result = cancelled ? 0 : quality;

  entry = nullptr;
  message = nullptr;
  delete window;  // and the widgets inside it
  Fl_Group::current(previous);
  return result;
}
