#include "app/timeline_strip.h"

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Float_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/c_locale.h"

namespace {

constexpr int kMargin = 6;      // between the track's ends and its extremes
constexpr int kMarkRadius = 5;  // a key mark's half width, also its grip

// Typed times; ctrl shortcuts other than the editing ones (select all, cut,
// copy, paste) go on to the menus, so ctrl+z undoes a step, not the typing.
class TimeBox : public Fl_Float_Input {
 public:
  TimeBox(int x, int y, int w, int h) : Fl_Float_Input(x, y, w, h) {}
  int handle(int event) override {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_state(FL_CTRL) &&
        !std::strchr("acvx", Fl::event_key()))
      return 0;
    return Fl_Float_Input::handle(event);
  }
};

// The host of a strip that has none yet.
class NoTimeline : public TimelineHost {
 public:
  const PoseKeys& timelineKeys() const override { return keys_; }
  int timelineTime() const override { return 0; }
  void setTimelineTime(int) override {}
  void setTimelineEase(KeyEase) override {}
  void moveTimelineKey(int, int) override {}

 private:
  PoseKeys keys_;
};

TimelineHost& hostOf(const Fl_Widget* child) {
  return static_cast<const TimelineStrip*>(child->parent())->host();
}

void timeTyped(Fl_Widget* widget, void*) {
  TimelineHost& host = hostOf(widget);
  const char* text = static_cast<Fl_Float_Input*>(widget)->value();
  double seconds = 0;
  char* end = nullptr;
  {
    ScopedCLocale c;
    seconds = std::strtod(text, &end);
  }
  if (end != text && *end == '\0' && seconds >= 0 && seconds <= kMaxKeyMilliseconds / 1000.0)
    host.setTimelineTime(static_cast<int>(std::lround(seconds * 1000)));
  // The time as the program holds it, or back to it after a bad number.
  static_cast<TimelineStrip*>(widget->parent())->refresh(true);
}

void smoothToggled(Fl_Widget* widget, void*) {
  hostOf(widget).setTimelineEase(static_cast<Fl_Check_Button*>(widget)->value() ? KeyEase::Smooth
                                                                                : KeyEase::Linear);
  static_cast<TimelineStrip*>(widget->parent())->refresh();
}

}  // namespace

TimelineStrip::TimelineStrip(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
  box(FL_FLAT_BOX);
  timeBox = new TimeBox(x + 4, y + 6, 60, h - 12);
  timeBox->textsize(11);
  timeBox->when(FL_WHEN_ENTER_KEY_ALWAYS);
  timeBox->callback(timeTyped);
  smoothButton = new Fl_Check_Button(x + 68, y + 6, 72, h - 12, "Smooth");
  smoothButton->labelsize(11);
  smoothButton->callback(smoothToggled);
  track = new TimelineTrack(x + 145, y + 2, w - 149, h - 4);
  end();
  resizable(track);
}

TimelineHost& TimelineStrip::host() const {
  static NoTimeline none;
  return host_ ? *host_ : none;
}

void TimelineStrip::refresh(bool retype) {
  const int time = host().timelineTime();
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", time / 1000, time % 1000);
  if (retype || Fl::focus() != timeBox) timeBox->value(text);
  const PoseKey* key = host().timelineKeys().at(time);
  smoothButton->value(key && key->ease == KeyEase::Smooth);
  if (key)
    smoothButton->activate();
  else
    smoothButton->deactivate();
  track->redraw();
}

TimelineTrack::TimelineTrack(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_DOWN_BOX);
}

int TimelineTrack::span() const {
  if (frozenSpan_ > 0) return frozenSpan_;
  const TimelineHost& host = hostOf(this);
  const PoseKeys& keys = host.timelineKeys();
  const int latest =
      std::max(keys.empty() ? 0 : keys.keys().back().milliseconds, host.timelineTime());
  return std::max(2000, (latest / 1000 + 1) * 1000);
}

int TimelineTrack::columnOf(int milliseconds) const {
  const int width = std::max(1, w() - 2 * kMargin);
  return x() + kMargin +
         static_cast<int>(std::lround(static_cast<double>(milliseconds) / span() * width));
}

int TimelineTrack::timeAt(int column) const {
  const int width = std::max(1, w() - 2 * kMargin);
  const double share = static_cast<double>(column - x() - kMargin) / width;
  const int ticks = static_cast<int>(std::lround(share * span() / kMillisecondsPerTick));
  return std::clamp(ticks * kMillisecondsPerTick, 0, span());
}

void TimelineTrack::draw() {
  draw_box();
  const TimelineHost& host = hostOf(this);
  const int middle = y() + h() / 2;
  fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);

  // Seconds along the line, labelled as far apart as their text needs
  fl_color(FL_DARK3);
  fl_line(columnOf(0), middle, columnOf(span()), middle);
  fl_font(FL_HELVETICA, 9);
  const int seconds = span() / 1000;
  const int pixelsPerSecond = std::max(1, columnOf(1000) - columnOf(0));
  const int labelEvery = std::max(1, 24 / pixelsPerSecond);
  for (int s = 0; s <= seconds; ++s) {
    const int column = columnOf(s * 1000);
    fl_color(FL_DARK3);
    fl_line(column, middle - 3, column, middle + 3);
    if (s % labelEvery != 0) continue;
    char label[16];
    std::snprintf(label, sizeof label, "%d", s);
    fl_color(FL_BLACK);
    // Right of its tick, or left of it where the track ends.
    const int width = static_cast<int>(fl_width(label));
    const int left = column + 2 + width < x() + w() - 2 ? column + 2 : column - 2 - width;
    fl_draw(label, left, y() + h() - 4);
  }

  // The keys; the one being dragged where it goes
  for (const PoseKey& key : host.timelineKeys().keys()) {
    const int at = key.milliseconds == movingKey_ ? movedTo_ : key.milliseconds;
    const int column = columnOf(at);
    const int r = kMarkRadius;
    if (key.ease == KeyEase::Smooth) {
      fl_color(FL_CYAN);
      fl_pie(column - r, middle - r, 2 * r, 2 * r, 0, 360);
      fl_color(FL_BLACK);
      fl_arc(column - r, middle - r, 2 * r, 2 * r, 0, 360);
    } else {
      fl_color(FL_YELLOW);
      fl_polygon(column, middle - r, column + r, middle, column, middle + r, column - r, middle);
      fl_color(FL_BLACK);
      fl_loop(column, middle - r, column + r, middle, column, middle + r, column - r, middle);
    }
  }

  // The current time
  fl_color(FL_RED);
  const int now = columnOf(host.timelineTime());
  fl_line(now, y() + 2, now, y() + h() - 3);
  fl_pop_clip();
}

int TimelineTrack::handle(int event) {
  TimelineHost& host = hostOf(this);
  switch (event) {
    case FL_PUSH: {
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      frozenSpan_ = span();
      // A mark under the pointer is taken; else the time goes there.
      movingKey_ = -1;
      for (const PoseKey& key : host.timelineKeys().keys())
        if (std::abs(columnOf(key.milliseconds) - Fl::event_x()) <= kMarkRadius)
          movingKey_ = key.milliseconds;
      if (movingKey_ >= 0) {
        movedTo_ = movingKey_;
        host.setTimelineTime(movingKey_);
      } else {
        host.setTimelineTime(timeAt(Fl::event_x()));
      }
      return 1;
    }
    case FL_DRAG:
      if (movingKey_ >= 0) {
        movedTo_ = timeAt(Fl::event_x());
        redraw();
      } else {
        host.setTimelineTime(timeAt(Fl::event_x()));
      }
      return 1;
    case FL_RELEASE:
      if (movingKey_ >= 0) {
        const int from = movingKey_;
        movingKey_ = -1;
        if (movedTo_ != from) host.moveTimelineKey(from, movedTo_);
      }
      frozenSpan_ = 0;
      redraw();
      return 1;
    default:
      return Fl_Widget::handle(event);
  }
}
