// The plain arithmetic behind where the dialogs and windows go: the quality
// prompt's lines and the Model window beside the main one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quality_prompt.h"
#include "app/window_placement.h"

namespace {

// One unit a byte: a UTF-8 sequence counts as wide as its bytes, so a split
// inside one would show as a line of the wrong width.
double bytes(const std::string& s) { return static_cast<double>(s.size()); }

TEST(QualityPromptLines, BreakAtBlanksElseBetweenCharacters) {
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits on one", 20, {"fits on one"}},
      {"of shot two.jpg", 8, {"of shot", "two.jpg"}},
      {"of abcdefghij.jpg", 6, {"of", "abcdef", "ghij.j", "pg"}},
      // A two-byte character that would end a line goes whole to the next.
      {"ab\xc3\xa9\xc3\xa9", 3, {"ab", "\xc3\xa9", "\xc3\xa9"}},
      // Wider than the width by itself: a line of its own, never lost.
      {"a\xe2\x82\xac", 2, {"a", "\xe2\x82\xac"}},
      {"", 5, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrapToWidth(c.text, c.width, bytes), c.lines);
  }
}

TEST(WindowPlacement, TheSecondWindowGoesRightOfTheFirstWhereverThereIsRoom) {
  // A main window 395 wide and a second one 340 wide, 10 apart when there
  // is room.
  const struct {
    const char* what;
    int mainX, areaX, areaWidth, secondX;
  } cases[] = {
      {"a wide screen", 1, 0, 1600, 406},
      {"a screen just as wide as both", 0, 0, 735, 395},
      {"a screen a little wider", 0, 0, 740, 400},
      {"a second screen to the right", 1601, 1600, 1024, 2006},
      {"a main window placed near the right edge", 900, 0, 1600, 550},
      {"a screen narrower than both", 0, 0, 600, 260},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(besideX(c.mainX, 395, 340, c.areaX, c.areaWidth, 10), c.secondX);
  }
}

}  // namespace
