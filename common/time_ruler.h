#pragma once

#include <functional>
#include <string>
#include <vector>

// The scale of a timeline: which stretch of time a run of pixel columns
// shows, where its marks and labels go, and the tick steps of the keyboard.
// Times are milliseconds.

// A stretch of time: start to start + length.
struct TimeWindow {
  double start = 0;
  double length = 2000;
};

// window zoomed by factor (below 1 nearer) about the time anchor, which
// keeps its column; the length stays within minLength and whole, and the
// window within 0 to whole.
TimeWindow zoomAbout(const TimeWindow& window, double anchor, double factor, double minLength,
                     double whole);
// window moved by milliseconds, kept within 0 to whole.
TimeWindow panBy(const TimeWindow& window, double milliseconds, double whole);

struct RulerLabel {
  int milliseconds = 0;
  std::string text;  // seconds: "12", "0.25", "1.5"
  int left = 0;      // column of its left edge
  int width = 0;
};

struct Ruler {
  int markStep = 0;   // milliseconds between marks
  int labelStep = 0;  // a multiple of markStep
  std::vector<int> marks;  // times of the marks within the window
  std::vector<RulerLabel> labels;
};

// Marks at least kMinMarkPixels apart, on the first step of 25, 50, 100,
// 250, 500 ms, 1, 2, 5, 10, 20, 50 s ... that gives it, over window shown on
// columns 0 to columns; labels on a multiple of that step far enough apart
// for their widest text (textWidth, in pixels) and kLabelGap. A label is
// centred on its mark and kept within the columns; one that would still
// come within kLabelGap of the label before it is left out, so no two
// overlap.
constexpr int kMinMarkPixels = 6;
constexpr int kLabelGap = 6;
Ruler layoutRuler(const TimeWindow& window, int columns,
                  const std::function<int(const std::string&)>& textWidth);

// The column of a time on columns 0 to columns showing window, rounded.
int rulerColumn(const TimeWindow& window, int columns, double milliseconds);

// The tick after and before a time (ticks of tickMs), within 0 to latest.
int tickAfter(int milliseconds, int tickMs, int latest);
int tickBefore(int milliseconds, int tickMs);
