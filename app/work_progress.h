#pragma once

#include <chrono>
#include <string>

class Fl_Box;
class Fl_Progress;
class Fl_Widget;
class Fl_Window;
class ModelerShell;

// Thrown by WorkProgress::step once Cancel was pressed; the command that
// started the work catches it before it returns to the toolkit, and the
// work has replaced no file.
struct WorkCancelled {};

// Progress of long work done on the toolkit's thread (an export drawing
// frame after frame). Once the work has taken kShowAfterSeconds a small
// modal window titled title shows a bar and Cancel; from then on each step
// lets the toolkit paint the windows and hear Cancel, a few times a second.
// The window sits over the middle of shell's main window. Input to the
// other windows waits, and shell's application's timer (the walk, Play
// Keys) is held from construction to destruction, so that nothing
// moves the controls under the work.
class WorkProgress {
 public:
  static constexpr double kShowAfterSeconds = 0.5;

  // unit names one step of the work in the window ("tick", "frame").
  WorkProgress(const ModelerShell& shell, const std::string& title, const char* unit);
  ~WorkProgress();
  WorkProgress(const WorkProgress&) = delete;
  WorkProgress& operator=(const WorkProgress&) = delete;

  // done of count steps are finished; throws WorkCancelled after Cancel.
  void step(long done, long count);

 private:
  static void cancel(Fl_Widget*, void* data);

  const ModelerShell& shell_;
  std::string title_;
  const char* unit_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastCheck_ = start_;
  Fl_Window* window_ = nullptr;
  Fl_Progress* bar_ = nullptr;
  std::string text_;
  bool cancelled_ = false;
};
