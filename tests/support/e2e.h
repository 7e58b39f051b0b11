#pragma once

// A driver for end-to-end tests: runs the built program on the X display of
// $DISPLAY and works it as a person would, with xdotool for the mouse and
// the keyboard, xclip for pasting into file choosers, and Xlib to find,
// move, read and close windows.

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

using WindowId = unsigned long;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel

  const std::uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
  bool empty() const { return rgb.empty(); }
  bool savePng(const std::string& path) const;
};

// Share of pixels in which some channel differs by more than tolerance.
double fractionDiffering(const Image& a, const Image& b, int tolerance = 0);

// Path of the built interactive program (set by the build).
std::string modelerPath();

class Program {
 public:
  // Starts the program in workdir (the current directory when empty) and
  // waits until both windows are shown, where the program put them, and the
  // view has drawn its first frames.
  explicit Program(const std::vector<std::string>& args = {}, const std::string& workdir = "",
                   const std::string& path = modelerPath());
  ~Program();  // kills the program if it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return mainWindow_ != 0 && modelWindow_ != 0; }
  WindowId mainWindow() const { return mainWindow_; }
  WindowId modelWindow() const { return modelWindow_; }

  // A shown top-level window of this display by exact title; 0 on timeout.
  WindowId findWindow(const std::string& title, double timeoutSeconds = 10) const;
  bool waitWindowGone(const std::string& title, double timeoutSeconds = 10) const;
  void windowGeometry(WindowId window, int& x, int& y, int& w, int& h) const;
  // The window's WM_CLASS: its instance name and its class name.
  void windowClass(WindowId window, std::string& instance, std::string& className) const;

  // Picks an item of the main window's menu bar by its path of labels
  // ("View/Wireframe"), found in the program's own menu table: opens the
  // title's menu, moves to the item with the keyboard once each menu shows,
  // and returns when the menus are closed. False (and nothing picked) when
  // the path names no item or the menus do not open.
  bool menu(const std::string& path);
  // Waits for a file chooser titled title, pastes path into it, confirms and
  // waits for the chooser to close. False when it never shows or stays open.
  bool answerFileChooser(const std::string& title, const std::string& path);
  // Waits for the toolkit's untitled window (an alert, or a question such as
  // "Replace NAME?"), sends it keys ("Return" the default answer, "Escape"
  // Cancel, "d" Discard) and waits until it is gone. False when none shows
  // or it stays.
  bool answerUntitled(const std::string& keys, double timeoutSeconds = 10);
  // Moves the pointer to a spot of the screen outside both windows: xdotool
  // waits long for a motion event that never comes when the pointer is sent
  // where it already is, and a parked pointer opens no menu by hovering.
  void parkPointer();

  void click(WindowId window, int button, int x, int y);
  void drag(WindowId window, int button, int x0, int y0, int x1, int y1, int steps = 10);
  // An xdotool key name ("Escape", "ctrl+a") sent to the focused window.
  void key(WindowId window, const std::string& keys);
  // The window manager's close button: a WM_DELETE_WINDOW client message.
  void closeWindow(WindowId window);

  Image grab(WindowId window) const;
  // Grabs the view until two grabs in a row agree (the frame has settled).
  Image grabSettled(WindowId window, double timeoutSeconds = 5) const;
  // Grabs until the window shows something else than reference (more than
  // share of the pixels differing by more than tolerance); the last grab.
  Image grabChanged(WindowId window, const Image& reference, int tolerance = 8,
                    double share = 0.005, double timeoutSeconds = 5) const;
  // Grabs until the window shows exactly reference; the last grab. For a
  // command that ends with a redraw the test cannot see start: two equal
  // grabs in a row may still be the frame from before it.
  Image grabMatching(WindowId window, const Image& reference, double timeoutSeconds = 10) const;

  bool running();
  // Exit status, or -1000 when the program did not end in time, -1001 when
  // it was killed by a signal.
  int waitExit(double timeoutSeconds = 10);
  std::string standardError() const;  // what the program wrote so far

 private:
  // Puts text on the clipboard through xclip; true once xclip owns it.
  bool offerClipboard(const std::string& text);

  void* display_ = nullptr;  // Display*
  int pid_ = -1;
  int status_ = -1000;
  std::string stderrPath_;
  WindowId mainWindow_ = 0;
  WindowId modelWindow_ = 0;
};

// Runs a shell command, returns its exit status.
int run(const std::string& command);
void sleepSeconds(double seconds);
// Waits until path exists. The program's saves rename a finished file into
// place, so a file that exists is whole.
bool waitForFile(const std::string& path, double timeoutSeconds = 10);

}  // namespace e2e
