#pragma once

#include <FL/Fl_Group.H>

#include "app/timeline_host.h"

class Fl_Check_Button;
class Fl_Float_Input;
class TimelineTrack;

// The strip under the sliders that shows the application's keys and its
// current time: a box with the time in seconds (type one and press Enter to
// go there), "Smooth" for the ease of the key at the current time, and the
// track. On the track the keys are marks (diamonds linear, discs smooth)
// and the current time a red line; dragging the track scrubs, dragging a
// mark moves its key (one undo step). Times snap to the timer's ticks.
class TimelineStrip : public Fl_Group {
 public:
  TimelineStrip(int x, int y, int w, int h);
  // Shows the host's keys and current time again; the time box keeps what
  // is being typed into it unless retype.
  void refresh(bool retype = false);
  // Until one is set the strip shows no keys at time 0 and changes nothing.
  void setHost(TimelineHost* host) { host_ = host; }
  TimelineHost& host() const;

  Fl_Float_Input* timeBox;
  Fl_Check_Button* smoothButton;
  TimelineTrack* track;

 private:
  TimelineHost* host_ = nullptr;
};

// The track's scale: 0 ms at the left end, span ms at the right end.
class TimelineTrack : public Fl_Widget {
 public:
  TimelineTrack(int x, int y, int w, int h);
  void draw() override;
  int handle(int event) override;

  // The whole seconds shown: at least 2, and a second beyond both the last
  // key and the current time. Fixed while a drag lasts.
  int span() const;
  // Pixel column of a time, and the tick time nearest a pixel column.
  int columnOf(int milliseconds) const;
  int timeAt(int column) const;

 private:
  int frozenSpan_ = 0;  // the span while dragging, else 0
  int movingKey_ = -1;  // the time of the key being dragged, else -1
  int movedTo_ = 0;
};
