#include "app/work_progress.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Progress.H>

#include <cstdio>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "view/modeler_view.h"

namespace {

// Often enough for Cancel to answer at once and the bar to move; seldom
// enough that the repaints it lets through cost the work little.
constexpr double kCheckSeconds = 0.1;

}  // namespace

WorkProgress::WorkProgress(const ModelerShell& shell, const std::string& title, const char* unit)
    : shell_(shell), title_(title), unit_(unit) {
  Fl::remove_timeout(ModelerApplication::RedrawTick, &shell_.application);
}

WorkProgress::~WorkProgress() {
  if (window_) {
    window_->hide();
    delete window_;
  }
  Fl::remove_timeout(ModelerApplication::RedrawTick, &shell_.application);
  Fl::add_timeout(kSecondsPerTick, ModelerApplication::RedrawTick, &shell_.application);
}

void WorkProgress::cancel(Fl_Widget*, void* data) {
  static_cast<WorkProgress*>(data)->cancelled_ = true;
}

void WorkProgress::step(long done, long count) {
  const auto now = std::chrono::steady_clock::now();
  const auto seconds = [](auto span) { return std::chrono::duration<double>(span).count(); };
  if (seconds(now - lastCheck_) < kCheckSeconds && !cancelled_) return;
  if (!window_ && seconds(now - start_) < kShowAfterSeconds) return;
  lastCheck_ = now;
  if (!window_) {
    window_ = new Fl_Double_Window(320, 84, title_.c_str());
    bar_ = new Fl_Progress(10, 10, 300, 26);
    bar_->selection_color(FL_BLUE);
    Fl_Button* button = new Fl_Button(220, 48, 90, 26, "Cancel");
    button->callback(cancel, this);
    window_->end();
    // Escape and the close box cancel too.
    window_->callback(cancel, this);
    window_->set_modal();
    // Over the middle of the main window, where a window manager would
    // not place it on its own.
    const Fl_Window* main = shell_.mainWindow;
    window_->position(main->x() + (main->w() - window_->w()) / 2,
                      main->y() + (main->h() - window_->h()) / 2);
    window_->show();
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s %ld of %ld", unit_, done, count);
  text_ = text;
  bar_->maximum(static_cast<float>(count > 0 ? count : 1));
  bar_->value(static_cast<float>(done));
  bar_->label(text_.c_str());
  Fl::check();
  if (cancelled_) throw WorkCancelled{};
}
