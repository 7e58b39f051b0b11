/*
 * Shows pose keys along a time track, with a box for the current time and a choice for the ease of
 * the key there. The host owns keys and time: the widgets change them through it, and refresh
 * reads them back into the box, the choice and the track. The track holds only view and drag
 * state, namely zoom, pan, a frozen span and the key being moved. Drawing and mouse handling share
 * one mapping between pixels and milliseconds, so a mark is gripped where it is drawn.
 */
#include "app/timeline_strip.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/number_box.h"
#include "common/number_text.h"

namespace {

constexpr int kMargin = 6;      // between the track's ends and its extremes
constexpr int kMarkRadius = 5;  // a key mark's half width, also its grip
// Wide enough for the latest time, "1000000.000", whole.
constexpr int kTimeBoxWidth = 84;
// Zoomed in to the full, a tick takes this many pixels.
constexpr double kMostPixelsPerTick = 16;

// Seconds with three decimals, from whole milliseconds.
std::string secondsText(int milliseconds) {
  // Expects a time of zero or more: 2050 gives "2.050", but a negative remainder would carry its
  // own minus sign.
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", milliseconds / 1000, milliseconds % 1000);
  return text;
}

// Typed times; ctrl shortcuts other than the editing ones (select all, cut,
// copy, paste) go on to the menus, so ctrl+z undoes a step, not the typing.
// What is typed is held, whatever the time does, until Enter or leaving
// takes it, or Escape drops it.
class TimeBox : public NumberBox {
 public:
  TimeBox(int x, int y, int w, int h) : NumberBox(x, y, w, h) {}
  int handle(int event) override {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_state(FL_CTRL) &&
        !std::strchr("acvx", Fl::event_key()))
      return 0;
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape && typing) {
      typing = false;
      static_cast<TimelineStrip*>(parent())->refresh(true);
      return 1;
    }
    // Comparing the text before and after means that keys which only move the cursor do not count
    // as typing.
    const std::string before = value();
    const int used = NumberBox::handle(event);
    if ((event == FL_KEYBOARD || event == FL_PASTE) && before != value()) typing = true;
    // Focus gone to no widget: the window lost it, and gets it back.
    if (event == FL_UNFOCUS && Fl::focus() && typing) do_callback();
    return used;
  }
  bool typing = false;
};

void timeTyped(Fl_Widget* widget, void*) {
  TimelineHost& host = static_cast<TimelineStrip*>(widget->parent())->host();
  // Were this left set, later refreshes without retype would keep skipping the box and it would
  // stop following the time.
  static_cast<TimeBox*>(widget)->typing = false;
  double seconds = 0;
  // A number outside 0 to the latest key time is dropped like unreadable text. Rounding, not
  // truncating, keeps a product just under a whole millisecond from losing one; 1.25 becomes 1250.
  if (parseTypedNumber(static_cast<Fl_Float_Input*>(widget)->value(), seconds) && seconds >= 0 &&
      seconds <= kMaxKeyMilliseconds / 1000.0)
    host.setTimelineTime(static_cast<int>(std::lround(seconds * 1000)));
  // The time as the program holds it, or back to it after a bad number.
  static_cast<TimelineStrip*>(widget->parent())->refresh(true);
}

void easeChosen(Fl_Widget* widget, void*) {
  TimelineHost& host = static_cast<TimelineStrip*>(widget->parent())->host();
  // The result is not needed: if no key is at the current time, refresh puts the choice back to
  // its first entry and disables it.
  host.setTimelineEase(static_cast<KeyEase>(static_cast<Fl_Choice*>(widget)->value()));
  static_cast<TimelineStrip*>(widget->parent())->refresh();
}

}  // namespace

TimelineStrip::TimelineStrip(int x, int y, int w, int h, TimelineHost& host)
    : Fl_Group(x, y, w, h), host_(host) {
  box(FL_FLAT_BOX);
  timeBox = new TimeBox(x + 4, y + 6, kTimeBoxWidth, h - 12);
  timeBox->textsize(11);
  // Enter calls back even when the text is unchanged, so it also ends the held state of a text
  // edited back to what it was.
  timeBox->when(FL_WHEN_ENTER_KEY_ALWAYS);
  timeBox->callback(timeTyped);
  const int after = x + 8 + kTimeBoxWidth;
  easeChoice = new Fl_Choice(after, y + 6, 72, h - 12);
  easeChoice->textsize(11);
  easeChoice->add("Linear|Smooth|Step");  // in the order of KeyEase
  easeChoice->value(0);
  easeChoice->callback(easeChosen);
  // Takes what is left of the width: it starts 169 pixels into the strip and stops 4 short of its
  // right edge, so a strip 600 wide gives a track of 427.
  track = new TimelineTrack(after + 77, y + 2, x + w - 4 - (after + 77), h - 4, host);
  end();
  // Extra width goes to the track; the box and the choice keep theirs.
  resizable(track);
}

bool TimelineStrip::typing() const { return static_cast<const TimeBox*>(timeBox)->typing; }

// Brings all three widgets in line with the host. Text being typed is left alone unless retype is
// set, and the ease can be changed only when a key lies exactly at the current time.
void TimelineStrip::refresh(bool retype) {
  const int time = host_.timelineTime();
  if (retype || !typing()) timeBox->value(secondsText(time).c_str());
  const PoseKey* key = host_.timelineKeys().at(time);
  easeChoice->value(key ? static_cast<int>(key->ease) : 0);
  if (key)
    easeChoice->activate();
  else
    easeChoice->deactivate();
  track->clearNotice();
  track->follow(time);
  track->redraw();
}

// Returns true when the key is used up, which includes a Delete that found no key and only beeped.
// With ctrl, alt or meta held nothing is taken, leaving those combinations to other handlers.
bool timelineKey(TimelineHost& host, int key) {
  if (Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return false;
  const PoseKeys& keys = host.timelineKeys();
  switch (key) {
    case ' ':
      host.setTimelinePlaying(!host.timelinePlaying());
      return true;
    case FL_Left:
      host.setTimelineTime(tickBefore(host.timelineTime(), kMillisecondsPerTick));
      return true;
    case FL_Right:
      host.setTimelineTime(
          tickAfter(host.timelineTime(), kMillisecondsPerTick, kMaxKeyMilliseconds));
      return true;
    case FL_Home:
      host.setTimelineTime(keys.empty() ? 0 : keys.keys().front().milliseconds);
      return true;
    case FL_End:
      host.setTimelineTime(keys.empty() ? 0 : keys.keys().back().milliseconds);
      return true;
    case FL_Delete:
      if (!host.deleteTimelineKey()) fl_beep(FL_BEEP_ERROR);
      return true;
    default:
      return false;
  }
}

TimelineTrack::TimelineTrack(int x, int y, int w, int h, TimelineHost& host)
    : Fl_Widget(x, y, w, h), host_(host) {
  box(FL_DOWN_BOX);
}

// The length of the whole track, rounded up past the later of the last key and the current time to
// a full second, and at least 2000. So 500 gives 2000, and both 3000 and 3400 give 4000. During a
// left drag the value taken at the press is returned instead.
int TimelineTrack::span() const {
  if (frozenSpan_ > 0) return frozenSpan_;
  const PoseKeys& keys = host_.timelineKeys();
  const int latest =
      std::max(keys.empty() ? 0 : keys.keys().back().milliseconds, host_.timelineTime());
  return std::max(2000, (latest / 1000 + 1) * 1000);
}

// A zoom_ with no length, or one as long as the span, means the whole track. Otherwise it goes
// through panBy with no shift, against the present span, which may have changed since zoom_ was
// set.
TimeWindow TimelineTrack::shown() const {
  const double whole = span();
  if (!(zoom_.length > 0) || zoom_.length >= whole) return TimeWindow{0, whole};
  return panBy(zoom_, 0, whole);
}

// At least 1, because the pixel and time conversions divide by it.
int TimelineTrack::columns() const { return std::max(1, w() - 2 * kMargin); }

// Scrolls only when the time is out of view, and then puts it in the middle: with 0 to 2000 shown,
// time 5000 asks for a shift of 4000. During a left drag the view stays put, or the track would
// slide under the pointer.
void TimelineTrack::follow(int milliseconds) {
  const TimeWindow window = shown();
  if (frozenSpan_ > 0 || (milliseconds >= window.start && milliseconds <= window.start + window.length))
    return;
  zoom_ = panBy(window, milliseconds - window.length / 2 - window.start, span());
}

void TimelineTrack::clearNotice() {
  if (notice_.empty()) return;
  notice_.clear();
  redraw();
}

int TimelineTrack::columnOf(int milliseconds) const {
  return x() + kMargin + rulerColumn(shown(), columns(), milliseconds);
}

// The reverse of columnOf, snapped to a whole tick and held to the ticks inside the window, even
// when the pointer is dragged beyond the track. If a tick were 40 ms, a window of 100 to 1100
// would allow 120 to 1080.
int TimelineTrack::timeAt(int column) const {
  const TimeWindow window = shown();
  const double at = window.start + static_cast<double>(column - x() - kMargin) / columns() *
                                       window.length;
  const double tick = kMillisecondsPerTick;
  const double first = std::ceil(window.start / tick) * tick;
  const double last = std::floor((window.start + window.length) / tick) * tick;
  return static_cast<int>(std::clamp(std::round(at / tick) * tick, first, last));
}

void TimelineTrack::draw() {
  draw_box();
  const int middle = y() + h() / 2;
  const TimeWindow window = shown();
  fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);

  // The line, its marks and labels as far apart as the pixels allow
  fl_color(FL_DARK3);
  // When zoomed in, the ends of the span can lie far outside the widget, so the line is cut to its
  // edges.
  fl_line(std::max(x(), columnOf(0)), middle, std::min(x() + w(), columnOf(span())), middle);
  fl_font(FL_HELVETICA, 9);
  // The label widths are measured in the current font, so fl_font has to come first.
  const Ruler ruler = layoutRuler(window, columns(), [](const std::string& text) {
    return static_cast<int>(std::ceil(fl_width(text.c_str())));
  });
  for (int t : ruler.marks) {
    const int column = columnOf(t);
    fl_line(column, middle - 3, column, middle + 3);
  }
  fl_color(FL_BLACK);
  for (const RulerLabel& label : ruler.labels)
    fl_draw(label.text.c_str(), x() + kMargin + label.left, y() + h() - 4);

  // The keys in view, one mark a column; the one being dragged where it goes
  const auto drawMark = [&](const PoseKey& key, int column) {
    const int r = kMarkRadius;
    if (key.ease == KeyEase::Smooth) {
      fl_color(FL_CYAN);
      fl_pie(column - r, middle - r, 2 * r, 2 * r, 0, 360);
      fl_color(FL_BLACK);
      fl_arc(column - r, middle - r, 2 * r, 2 * r, 0, 360);
    } else if (key.ease == KeyEase::Step) {
      fl_color(FL_MAGENTA);
      fl_rectf(column - r + 1, middle - r + 1, 2 * r - 1, 2 * r - 1);
      fl_color(FL_BLACK);
      fl_rect(column - r + 1, middle - r + 1, 2 * r - 1, 2 * r - 1);
    } else {
      fl_color(FL_YELLOW);
      fl_polygon(column, middle - r, column + r, middle, column, middle + r, column - r, middle);
      fl_color(FL_BLACK);
      fl_loop(column, middle - r, column + r, middle, column, middle + r, column - r, middle);
    }
  };
  const PoseKeys& keys = host_.timelineKeys();
  // Eleven pixels as time, so that a mark centred just outside the window still shows its visible
  // part. With 2000 ms over 200 columns this is 110 ms.
  const double reach = (kMarkRadius + kMargin) * window.length / columns();
  const PoseKey* moving = nullptr;
  int lastColumn = x() - 100;
  for (std::size_t i = keys.firstFrom(static_cast<int>(std::floor(window.start - reach)));
       i < keys.size() && keys.keys()[i].milliseconds <= window.start + window.length + reach;
       ++i) {
    const PoseKey& key = keys.keys()[i];
    // Held back and drawn after the loop, so the dragged mark lies over the others.
    if (key.milliseconds == movingKey_) {
      moving = &key;
      continue;
    }
    const int column = columnOf(key.milliseconds);
    // Of several keys falling on one column only the earliest is drawn, which bounds the work for
    // dense keys.
    if (column == lastColumn) continue;
    lastColumn = column;
    drawMark(key, column);
  }
  // The dragged key's own time may be out of view, where the loop does not reach it.
  if (movingKey_ >= 0 && !moving) moving = keys.at(movingKey_);
  if (moving) drawMark(*moving, columnOf(movedTo_));

  // The current time
  fl_color(FL_RED);
  const int now = columnOf(host_.timelineTime());
  fl_line(now, y() + 2, now, y() + h() - 3);

  // Why a move was refused, over the labels
  if (!notice_.empty()) {
    const int width = static_cast<int>(std::ceil(fl_width(notice_.c_str()))) + 4;
    const int left = x() + w() - 3 - width;
    fl_color(FL_BACKGROUND2_COLOR);
    fl_rectf(left, y() + h() - 13, width, 10);
    fl_color(FL_RED);
    fl_draw(notice_.c_str(), left + 2, y() + h() - 4);
  }
  fl_pop_clip();
  if (Fl::focus() == this) draw_focus();
}

// A left press either grips a key or sets the time, and the drag goes on in that mode until
// release. A dragged key is only previewed through movedTo_; the host moves it once, at the
// release. A middle press pans instead.
int TimelineTrack::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      if (Fl::visible_focus()) take_focus();
      clearNotice();
      if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        panning_ = true;
        panFromX_ = Fl::event_x();
        panFrom_ = shown();
        return 1;
      }
      if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
      // Set before the time changes: otherwise moving the time near the end would lengthen the
      // span and shift the scale under the pointer.
      frozenSpan_ = span();
      // The mark nearest the pointer, within its grip, is taken; else the
      // time goes there.
      movingKey_ = -1;
      // One more than the grip, so marks up to 5 pixels away qualify. On a tie the earlier key
      // wins, as a later one must be strictly nearer.
      int nearest = kMarkRadius + 1;
      const PoseKeys& keys = host_.timelineKeys();
      const TimeWindow window = shown();
      const double pointer = window.start + static_cast<double>(Fl::event_x() - x() - kMargin) /
                                                columns() * window.length;
      // This time range only narrows the search, one pixel wider than the grip; the column
      // distance below decides.
      const double reach = (kMarkRadius + 1) * window.length / columns();
      for (std::size_t i = keys.firstFrom(static_cast<int>(std::floor(pointer - reach)));
           i < keys.size() && keys.keys()[i].milliseconds <= pointer + reach; ++i) {
        const int off = std::abs(columnOf(keys.keys()[i].milliseconds) - Fl::event_x());
        if (off >= nearest) continue;
        nearest = off;
        movingKey_ = keys.keys()[i].milliseconds;
      }
      if (movingKey_ >= 0) {
        movedTo_ = movingKey_;
        host_.setTimelineTime(movingKey_);
      } else {
        host_.setTimelineTime(timeAt(Fl::event_x()));
      }
      return 1;
    }
    case FL_DRAG:
    case FL_RELEASE:
      if (panning_) {
        const TimeWindow from = panFrom_;
        // Measured from the window at the press, so motions do not add up errors. Dragging 50
        // pixels left, with 2000 ms over 200 columns, shifts the view 500 ms later.
        zoom_ = panBy(from, (panFromX_ - Fl::event_x()) * from.length / columns(), span());
        if (event == FL_RELEASE) panning_ = false;
        redraw();
        return 1;
      }
      // The release may come without the last motion: it has the last word.
      if (movingKey_ >= 0) {
        movedTo_ = timeAt(Fl::event_x());
        // A frozen span without a gripped key marks a left drag that sets the time.
        redraw();
      } else if (frozenSpan_ > 0) {
        host_.setTimelineTime(timeAt(Fl::event_x()));
      }
      if (event == FL_RELEASE) {
        // The drag state is cleared before the host is called, so a refresh made during the move
        // sees the normal span and can scroll. The notice is set after the call, since refresh
        // clears it.
        const int from = movingKey_;
        movingKey_ = -1;
        frozenSpan_ = 0;
        if (from >= 0 && movedTo_ != from && !host_.moveTimelineKey(from, movedTo_)) {
          fl_beep(FL_BEEP_ERROR);
          notice_ = "Not moved: " + secondsText(movedTo_) + " s has a key";
        }
        redraw();
      }
      return 1;
    case FL_MOUSEWHEEL: {
      const double whole = span();
      const TimeWindow window = shown();
      const int dx = Fl::event_dx();
      const int dy = Fl::event_dy();
      // One wheel step scrolls by an eighth of the window, 250 ms of 2000.
      if (dx != 0 || (dy != 0 && Fl::event_state(FL_SHIFT))) {
        zoom_ = panBy(window, (dx != 0 ? dx : dy) * window.length / 8, whole);
      } else if (dy != 0) {
        // The time under the pointer is what the zoom is centred on; beyond the track it is the
        // nearer end of the window.
        const double anchor =
            window.start +
            std::clamp(static_cast<double>(Fl::event_x() - x() - kMargin) / columns(), 0.0, 1.0) *
                window.length;
        // A step of -1 shortens a 1000 ms window to 800, and +1 lengthens it to 1250. The fourth
        // argument is the shortest window: 320 columns hold no fewer than 20 ticks.
        zoom_ = zoomAbout(window, anchor, std::pow(1.25, dy),
                          columns() * kMillisecondsPerTick / kMostPixelsPerTick, whole);
      } else {
        return 0;
      }
      redraw();
      return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      return 1;
    case FL_KEYBOARD:
      return timelineKey(host_, Fl::event_key()) ? 1 : 0;
    default:
      return Fl_Widget::handle(event);
  }
}
