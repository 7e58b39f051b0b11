#pragma once

// A driver for end-to-end tests: runs the built program on the X display of
// $DISPLAY and works it as a person would, with xdotool for the mouse and
// the keyboard, xclip for pasting into file choosers, and Xlib to find,
// move, read and close windows. The program is started with its test probe
// on (view/test_probe.h), so the driver knows when it has taken the input
// sent, drawn the frame that follows and taken a paste, instead of guessing
// with sleeps. Every wait is bounded; a wait that runs out says on standard
// error what did not happen.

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
  void screenSize(int& w, int& h) const;
  // The window's WM_CLASS: its instance name and its class name.
  void windowClass(WindowId window, std::string& instance, std::string& className) const;

  // Picks an item of the main window's menu bar by its path of labels
  // ("View/Wireframe"), found in the program's own menu table: opens the
  // title's menu, moves to the item with the keyboard once each menu shows,
  // and returns when the menus are closed. False (and nothing picked) when
  // the path names no item or the menus do not open.
  bool menu(const std::string& path);
  // Waits for a file chooser titled title, pastes path into it, waits for
  // the program to have taken the paste, confirms, and does it all again
  // while the chooser stays open (up to five times). False when it never
  // shows or stays open.
  bool answerFileChooser(const std::string& title, const std::string& path);
  // Waits for the toolkit's untitled window (an alert, or a question such as
  // "Replace NAME?"), sends it keys ("Return" the default answer, "Escape"
  // Cancel, "d" Discard) until the program has handled them and the window
  // is gone (up to three times). False when none shows or it stays.
  bool answerUntitled(const std::string& keys, double timeoutSeconds = 10);
  // Moves the pointer to a spot of the screen outside both windows: xdotool
  // waits long for a motion event that never comes when the pointer is sent
  // where it already is, and a parked pointer opens no menu by hovering.
  void parkPointer();

  // Each of these returns once the program has handled the input and drawn
  // what it asked to redraw (or has ended, or has not answered in time).
  void click(WindowId window, int button, int x, int y);
  void drag(WindowId window, int button, int x0, int y0, int x1, int y1, int steps = 10);
  // The same drag as a busy program gets it: every event of it waiting at
  // once, the motions between press and release merged away.
  void dragAtOnce(WindowId window, int button, int x0, int y0, int x1, int y1, int steps = 10);
  // An xdotool key name ("Escape", "ctrl+a") sent to the focused window.
  void key(WindowId window, const std::string& keys);

  // Asks the program to answer once it has handled every event sent before
  // and drawn every window waiting for a redraw; false when it has ended or
  // does not answer within the timeout. A command that opens a dialog
  // answers from the dialog's loop.
  bool sync(double timeoutSeconds = 60) const;
  // Frames the model view had put on screen at the last sync.
  long framesDrawn() const { return frames_; }
  // Syncs until the model view has drawn more than since frames (a
  // framesDrawn() value taken before the command), then grabs window.
  // Empty (and a message) when no such frame comes in time.
  Image grabFrameAfter(WindowId window, long since, double timeoutSeconds = 10) const;
  // Whether the window comes to show expected within the timeout: no more
  // than share of its pixels differing by more than tolerance. When it does
  // not, says so and how much differs.
  bool showsFrame(WindowId window, const Image& expected, int tolerance = 0, double share = 0,
                  double timeoutSeconds = 10) const;
  // The window manager's close button: a WM_DELETE_WINDOW client message.
  void closeWindow(WindowId window);

  Image grab(WindowId window) const;
  // Syncs and grabs until two grabs in a row agree with no frame drawn
  // between them (the frame has settled). Whatever the input sent so far
  // asked to redraw is in it; what a timer of the program draws later (a
  // playing animation, the full-detail frame after a camera move) may not be.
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
  // Reads the probe's property; false while the program has set none.
  bool readProbe(long values[3]) const;
  // Sends keys to window and syncs.
  void keysTo(WindowId window, const std::string& keys);

  // Whether the program still runs; keeps its exit status once it ended.
  bool alive() const;

  // What the last sync learnt; a sync changes nothing of the program.
  mutable long syncSerial_ = 0;
  mutable long frames_ = 0;
  mutable long pastes_ = 0;

  void* display_ = nullptr;  // Display*
  int pid_ = -1;
  mutable int status_ = -1000;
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
