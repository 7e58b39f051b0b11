/*
 * Turns times into pixel columns and lays out the marks and labels of a ruler for a window of
 * time. Zooming and panning return a new window held within 0 to whole. layoutRuler takes the
 * first step whose marks stand far enough apart, then a multiple of it that leaves room for the
 * label text, and places both from left to right.
 */
#include "common/time_ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The n-th step: 25, 50, 100, 250, 500 ms, then 1, 2, 5 times a power of
// ten seconds.
long long stepAt(int n) {
  static const long long below[] = {25, 50, 100, 250, 500};
  if (n < 5) return below[n];
  n -= 5;
  long long power = 1000;
  // n now counts from 0 at one second: n = 4 gives power 10000 and times[1], so 20000 ms.
  for (int i = 0; i < n / 3; ++i) power *= 10;
  static const long long times[] = {1, 2, 5};
  return power * times[n % 3];
}

// Seconds with as many decimals as the step needs, trailing zeros dropped.
std::string labelText(long long milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", milliseconds / 1000, milliseconds % 1000);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // The point ends the loop above, so zeros before it stay: 10.000 becomes "10." and then "10".
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

int rulerColumn(const TimeWindow& window, int columns, double milliseconds) {
  const double column = (milliseconds - window.start) / window.length * columns;
  // Far outside the window a column would overflow what the window system
  // draws; nothing there is seen.
  return static_cast<int>(std::lround(std::clamp(column, -1e6, 1e6)));
}

TimeWindow zoomAbout(const TimeWindow& window, double anchor, double factor, double minLength,
                     double whole) {
  TimeWindow out;
  // The inner min keeps clamp's lower bound from passing its upper one when whole is shorter than
  // minLength.
  out.length = std::clamp(window.length * factor, std::min(minLength, whole), whole);
  // Keeps anchor at the same fraction of the window: start 0, length 1000, anchor 250 and factor
  // 0.5 give length 500 and start 125, a quarter in both. The clamp below gives this up at the
  // ends.
  out.start = anchor - (anchor - window.start) * out.length / window.length;
  out.start = std::clamp(out.start, 0.0, whole - out.length);
  return out;
}

TimeWindow panBy(const TimeWindow& window, double milliseconds, double whole) {
  TimeWindow out = window;
  out.length = std::min(window.length, whole);
  out.start = std::clamp(window.start + milliseconds, 0.0, whole - out.length);
  return out;
}

Ruler layoutRuler(const TimeWindow& window, int columns,
                  const std::function<int(const std::string&)>& textWidth) {
  Ruler ruler;
  // Written as a negation so that a NaN length is turned away too.
  if (columns <= 0 || !(window.length > 0)) return ruler;
  const double pixelsPerMs = columns / window.length;
  int n = 0;
  while (stepAt(n) * pixelsPerMs < kMinMarkPixels) ++n;
  const long long markStep = stepAt(n);
  // The widest label is about that of the latest second shown with all the
  // step's decimals.
  const long long end = static_cast<long long>(window.start + window.length);
  long long labelStep = markStep;
  for (int m = n;; ++m) {
    const long long step = stepAt(m);
    // Labels must fall on marks, and a larger step need not be a multiple: with marks every 100
    // ms, 250 is passed over for 500.
    if (step % markStep != 0) continue;
    // For end 12345 and step 250 this measures "12.25".
    const int widest = textWidth(labelText(end / 1000 * 1000 + step % 1000));
    if (step * pixelsPerMs >= widest + kLabelGap) {
      labelStep = step;
      break;
    }
  }
  ruler.markStep = static_cast<int>(markStep);
  ruler.labelStep = static_cast<int>(labelStep);

  const long long first = static_cast<long long>(std::ceil(window.start / markStep)) * markStep;
  // Makes the test below compare with -1, so a first label at column 0 passes.
  int lastRight = -kLabelGap - 1;  // no label yet
  for (long long t = first; t <= end; t += markStep) {
    ruler.marks.push_back(static_cast<int>(t));
    if (t % labelStep != 0) continue;
    RulerLabel label;
    label.milliseconds = static_cast<int>(t);
    label.text = labelText(t);
    label.width = textWidth(label.text);
    const int centre = rulerColumn(window, columns, static_cast<double>(t));
    label.left = std::clamp(centre - label.width / 2, 0, std::max(0, columns - label.width));
    // Clamping to the edges can push a label against its neighbour; it is then left out, while its
    // mark stays.
    if (label.left < lastRight + kLabelGap) continue;
    lastRight = label.left + label.width;
    ruler.labels.push_back(std::move(label));
  }
  return ruler;
}

int tickAfter(int milliseconds, int tickMs, int latest) {
  // Strictly later even from a tick: with 25 ms ticks, 50 and 60 both give 75.
  return std::min(latest, (milliseconds / tickMs + 1) * tickMs);
}

int tickBefore(int milliseconds, int tickMs) {
  if (milliseconds <= 0) return 0;
  // Subtracting 1 makes it strictly earlier: 50 gives 25, while 60 gives 50.
  return (milliseconds - 1) / tickMs * tickMs;
}
