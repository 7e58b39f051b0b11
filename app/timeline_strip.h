#pragma once

#include <FL/Fl_Group.H>

#include <string>

#include "app/timeline_host.h"
#include "common/time_ruler.h"

class Fl_Choice;
class Fl_Float_Input;
class TimelineTrack;

// The strip under the sliders that shows the application's keys and its
// current time: a box with the time in seconds (type one and press Enter to
// go there), a choice of the ease of the key at the current time (Linear,
// Smooth, Step), and the track. On the track the keys are marks (diamonds
// linear, discs smooth, squares step) and the current time a red line;
// dragging the track scrubs, dragging a mark moves its key (one undo step).
// Times snap to the timer's ticks.
class TimelineStrip : public Fl_Group {
 public:
  // host, the application, outlives the strip.
  TimelineStrip(int x, int y, int w, int h, TimelineHost& host);
  // Shows the application's keys and current time again; the time box
  // keeps what is being typed into it unless retype.
  void refresh(bool retype = false);
  // Whether the time box holds a time being typed, not yet taken.
  bool typing() const;
  TimelineHost& host() const { return host_; }

  Fl_Float_Input* timeBox;
  Fl_Choice* easeChoice;
  TimelineTrack* track;

 private:
  TimelineHost& host_;
};

// The keys of the timeline, in the Model window and on the track: space
// plays and stops the keys, Left and Right step a tick, Home and End go to
// the first and last key, Delete deletes the key at the current time.
// False for any other key, and with ctrl, alt or meta held.
bool timelineKey(TimelineHost& host, int key);

// The track's scale. It shows the span, 0 ms at the left end, unless the
// wheel has zoomed it: then a part of it, which shift+wheel and a middle
// drag pan.
class TimelineTrack : public Fl_Widget {
 public:
  TimelineTrack(int x, int y, int w, int h, TimelineHost& host);
  void draw() override;
  int handle(int event) override;

  // The whole seconds shown: at least 2, and a second beyond both the last
  // key and the current time. Fixed while a drag lasts.
  int span() const;
  // The part of the span shown.
  TimeWindow shown() const;
  // Pixel column of a time, and the tick time nearest a pixel column
  // (within the part shown).
  int columnOf(int milliseconds) const;
  int timeAt(int column) const;
  // Why the last key move was refused, shown on the track until the next
  // change; empty when none.
  const std::string& notice() const { return notice_; }
  // Zoomed in, pans so that the time is in view, unless a drag lasts.
  void follow(int milliseconds);
  void clearNotice();

 private:
  int columns() const;
  TimelineHost& host_;
  int frozenSpan_ = 0;  // the span while dragging, else 0
  int movingKey_ = -1;  // the time of the key being dragged, else -1
  int movedTo_ = 0;
  TimeWindow zoom_{0, 0};  // length 0: the whole span
  bool panning_ = false;
  int panFromX_ = 0;
  TimeWindow panFrom_;
  std::string notice_;
};
