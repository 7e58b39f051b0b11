// The timeline's scale and the numbers people type, without a window.

#include "common/time_ruler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/number_text.h"

namespace {

// 5 pixels a character, about the track's small font.
int fiveEach(const std::string& text) { return static_cast<int>(text.size()) * 5; }

// Whatever the stretch shown, marks keep their distance, labels sit on
// marks, inside the columns, and never touch; a long span draws few marks.
TEST(TimeRuler, MarksAndLabelsFollowThePixelsASecondTakes) {
  // Times are in milliseconds. In the first row 100 ms takes 214 * 100 / 2000 = 10.7 pixels, and
  // the labels, 500 ms apart, are 53.5 pixels from each other.
  const struct {
    double start, length;
    int columns;
    int markStep, labelStep;
  } cases[] = {
      {0, 2000, 214, 100, 500},
      {0, 16000, 214, 500, 2000},
      {0, 60000, 214, 2000, 10000},
      {0, 1000001000, 214, 50000000, 200000000},
      {1000, 300, 214, 25, 50},  // zoomed in: a tick is 18 pixels
      {999999500, 1500, 400, 25, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const TimeWindow window{c.start, c.length};
    const Ruler ruler = layoutRuler(window, c.columns, fiveEach);
    EXPECT_EQ(ruler.markStep, c.markStep);
    EXPECT_EQ(ruler.labelStep, c.labelStep);
    ASSERT_FALSE(ruler.marks.empty());
    // Marks at least kMinMarkPixels apart leave at most columns / kMinMarkPixels gaps, and there
    // is one mark more than there are gaps.
    EXPECT_LE(ruler.marks.size(), static_cast<std::size_t>(c.columns / kMinMarkPixels + 1));
    // The one pixel of slack allows for rounding to whole columns: in the second row the marks are
    // 6.7 pixels apart.
    for (std::size_t i = 1; i < ruler.marks.size(); ++i)
      EXPECT_GE(rulerColumn(window, c.columns, ruler.marks[i]) -
                    rulerColumn(window, c.columns, ruler.marks[i - 1]),
                kMinMarkPixels - 1);
    ASSERT_FALSE(ruler.labels.empty());
    for (std::size_t i = 0; i < ruler.labels.size(); ++i) {
      const RulerLabel& l = ruler.labels[i];
      EXPECT_EQ(l.milliseconds % ruler.labelStep, 0);
      EXPECT_GE(l.left, 0);
      EXPECT_LE(l.left + l.width, c.columns);
      if (i > 0) {
        const RulerLabel& before = ruler.labels[i - 1];
        EXPECT_GE(l.left, before.left + before.width + kLabelGap) << l.text;
      }
    }
  }
  // A quarter of a second is 37.5 pixels here and "0.25" is 20 wide, so every quarter fits. Texts
  // are in seconds without trailing zeros, and both ends of the window keep their label.
  const Ruler quarters = layoutRuler({0, 1000}, 150, fiveEach);
  std::vector<std::string> texts;
  for (const RulerLabel& l : quarters.labels) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.25", "0.5", "0.75", "1"}));
}

TEST(TimeRuler, ZoomKeepsThePointersTimeAndPanStaysInTheSpan) {
  const TimeWindow whole{0, 10000};
  // The pointer is a quarter of the way along, so halving the length to 5000 gives a start of 2500
  // - 0.25 * 5000 = 1250.
  const TimeWindow in = zoomAbout(whole, 2500, 0.5, 300, 10000);
  EXPECT_DOUBLE_EQ(in.length, 5000);
  EXPECT_DOUBLE_EQ((2500 - in.start) / in.length, 0.25) << "2.5 s keeps its column";
  // The factor asks for 0.005 ms, and the minimum length of 300 wins.
  EXPECT_DOUBLE_EQ(zoomAbout(in, 2500, 1e-6, 300, 10000).length, 300) << "no nearer than that";
  // 5000 * 100 is far more than the span, so the length is cut to 10000, which leaves 0 as the
  // only possible start.
  const TimeWindow out = zoomAbout(in, 9000, 100, 300, 10000);
  EXPECT_DOUBLE_EQ(out.start, 0);
  EXPECT_DOUBLE_EQ(out.length, 10000);
  EXPECT_DOUBLE_EQ(panBy(in, -1e9, 10000).start, 0);
  // The last start that keeps a 5000 ms window inside the span is 10000 - 5000.
  EXPECT_DOUBLE_EQ(panBy(in, 1e9, 10000).start, 5000);
  EXPECT_DOUBLE_EQ(panBy(in, 100, 10000).start, in.start + 100);
}

TEST(TimeRuler, KeysStepOneTick) {
  // A time between ticks goes to its neighbours, 1013 to 1025 or 1000, while a time on a tick
  // moves a whole tick. Stepping back from 0 stays at 0.
  const struct {
    int from, after, before;
  } cases[] = {{0, 25, 0}, {25, 50, 0}, {1013, 1025, 1000}, {1000, 1025, 975}, {999, 1000, 975}};
  for (const auto& c : cases) {
    EXPECT_EQ(tickAfter(c.from, 25, 1000000000), c.after) << c.from;
    EXPECT_EQ(tickBefore(c.from, 25), c.before) << c.from;
  }
  // The third argument is the highest time allowed, so a step from it stays put.
  EXPECT_EQ(tickAfter(1000000000, 25, 1000000000), 1000000000);
}

// Boxes and the animation file read one set of forms; only a box takes a
// comma for the point.
TEST(NumberText, BoxesReadTheFilesFormsAndACommaForThePoint) {
  const struct {
    const char* text;
    bool decimal, typed;
    double value;
  } cases[] = {
      {"1.5", true, true, 1.5},   {"-.25", true, true, -0.25}, {"2e-3", true, true, 0.002},
      {"7.", true, true, 7},      {"1,5", false, true, 1.5},   {"2,5e1", false, true, 25},
      {"0x10", false, false, 0},  {"+1", false, false, 0},     {" 1", false, false, 0},
      {"1 ", false, false, 0},    {"", false, false, 0},       {"1.5abc", false, false, 0},
      {"1,000.5", false, false, 0}, {"1e999", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No row has the value -7, so a parser that writes its output before refusing the text is
    // caught.
    double decimal = -7, typed = -7;
    EXPECT_EQ(parseDecimal(c.text, decimal), c.decimal);
    EXPECT_EQ(parseTypedNumber(c.text, typed), c.typed);
    // The comparison is exact: "2e-3" has to give the very double that the literal 0.002 does.
    EXPECT_EQ(decimal, c.decimal ? c.value : -7) << "untouched when refused";
    EXPECT_EQ(typed, c.typed ? c.value : -7);
  }
}

}  // namespace
