// The timeline through the built program, in one run: the time box follows
// every change of the time but the typing, commas read as the point, hex is
// refused, the track zooms until keys a tick apart are picked one by one,
// its keys work in the Model window, the ease choice makes a step key, its
// ruler stays sparse at a million seconds, a file of many short keys opened
// and saved opens again, and onion skin shows the neighbouring keys in the
// window only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/animation_file.h"
#include "tests/render/render_support.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;

// The strip under the sliders: the time box at x 4..88, the ease choice at
// 96..168, the track's scale from 0 at x 175 across 210 columns.
constexpr int kStripMiddle = 326 + 18;
constexpr int kTimeBoxX = 40;
constexpr int kEaseX = 132;
constexpr int kScaleLeft = 175;
constexpr int kScaleColumns = 210;

std::string controlLines(double height) {
  std::string text;
  for (int i = 0; i < 17; ++i) text += std::to_string(i) + " " + (i == 3 ? std::to_string(height) : "0") + "\n";
  return text;
}

std::string keysFile(const std::vector<std::pair<const char*, double>>& keys) {
  std::string text = "QUORIN-ANIMATION 1\n";
  for (const auto& [seconds, height] : keys)
    text += std::string("key ") + seconds + " linear\n" + controlLines(height);
  return text;
}

// What the time box shows, copied out of it (click, select all, copy) until
// it passes shows or ten seconds go by; the last text read.
std::string readBox(Program& p, const std::function<bool(const std::string&)>& shows) {
  std::string text;
  for (int i = 0; i < 20; ++i) {
    p.click(p.mainWindow(), 1, kTimeBoxX, kStripMiddle);
    p.key(p.mainWindow(), "ctrl+a ctrl+c");
    text.clear();
    if (FILE* pipe = popen("timeout 5 xclip -o -selection clipboard 2>/dev/null", "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
      pclose(pipe);
    }
    if (shows(text)) return text;
    e2e::sleepSeconds(0.3);
  }
  return text;
}

void typeTime(Program& p, const std::string& keys) {
  p.click(p.mainWindow(), 1, kTimeBoxX, kStripMiddle);
  p.key(p.mainWindow(), "ctrl+a BackSpace " + keys);
}

void openAnimation(Program& p, const std::string& path) {
  ASSERT_TRUE(p.menu("Animate/Open Animation File"));
  ASSERT_TRUE(p.answerFileChooser("Open Animation File", path));
}

bool isTickTime(const std::string& text) {
  double seconds = 0;
  char rest = 0;
  return std::sscanf(text.c_str(), "%lf%c", &seconds, &rest) == 1 &&
         std::lround(seconds * 1000) % 25 == 0 && text.size() == text.find('.') + 4;
}

// With onion skin on (and the keys open), at 2 s between keys of differing
// heights: the window shows ghosts around the figure, gone once it is off;
// a saved image never has them.
void checkGhosts(Program& p, const scratch::Dir& dir) {
  typeTime(p, "2 Return");
  ASSERT_EQ(readBox(p, [](const std::string& t) { return t == "2.000"; }), "2.000");
  const e2e::Image ghosts = p.grabSettled(p.modelWindow());
  const auto saveImage = [&](const char* name) {
    ASSERT_TRUE(p.menu("File/Save Image File"));
    ASSERT_TRUE(p.answerFileChooser("Save Frame As", dir.file(name)));
    ASSERT_TRUE(e2e::waitForFile(dir.file(name)));
  };
  saveImage("ghosts.png");
  ASSERT_TRUE(p.menu("View/Onion Skin"));
  p.grabChanged(p.modelWindow(), ghosts);
  const e2e::Image off = p.grabSettled(p.modelWindow());
  saveImage("plain.png");
  EXPECT_EQ(scratch::readFile(dir.file("ghosts.png")), scratch::readFile(dir.file("plain.png")));
  // The ghosts lie around the figure: within its box (the black background
  // left out) grown by a tenth of the view
  int left = off.width, right = -1, top = off.height, bottom = -1;
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x)
      if (off.at(x, y)[0] || off.at(x, y)[1] || off.at(x, y)[2]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  const int grow = off.width / 10;
  int differing = 0, outside = 0;
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x) {
      const bool differs = std::memcmp(off.at(x, y), ghosts.at(x, y), 3) != 0;
      differing += differs;
      outside += differs && (x < left - grow || x > right + grow || y < top - grow ||
                             y > bottom + grow);
    }
  EXPECT_GT(differing, off.width * off.height / 100);
  EXPECT_EQ(outside, 0);
  if (::testing::Test::HasFailure()) {
    ghosts.savePng(dir.file("ghosts-window.png"));
    off.savePng(dir.file("plain-window.png"));
  }
}

TEST(TimelineE2e, TheBoxFollowsTheTrackZoomsAndEverySavedFileOpens) {
  scratch::Dir dir("quorin-timeline-e2e");
  // Keys at 0, 1 and 1.025 s (a tick apart) and 3 s: a span of 4 s
  scratch::writeFile(dir.file("keys.anim"),
                     keysFile({{"0", 3}, {"1", 4}, {"1.025", 2}, {"3", 5}}));
  const auto column = [](double ms, double start, double length) {
    return kScaleLeft + static_cast<int>(std::lround((ms - start) / length * kScaleColumns));
  };
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  // Dollied out, so that the view holds the figure whole, at full detail
  // (no later frame of the settle timer)
  ASSERT_TRUE(p.menu("View/Full Detail While Moving"));
  for (int i = 0; i < 6; ++i) p.click(p.modelWindow(), 5, 150, 150);
  // Onion skin without keys draws no ghost
  const e2e::Image plain = p.grabSettled(p.modelWindow());
  ASSERT_TRUE(p.menu("View/Onion Skin"));
  EXPECT_EQ(e2e::fractionDiffering(p.grabSettled(p.modelWindow()), plain), 0);
  openAnimation(p, dir.file("keys.anim"));
  checkGhosts(p, dir);

  // What the box shows after each action; "" reads nothing. Two reads in a
  // row never expect one text, so a stale copy cannot pass.
  const struct {
    const char* what;
    std::function<void()> action;
    const char* shows;
  } cases[] = {
      {"a comma is the point", [&] { typeTime(p, "1 comma 5 Return"); }, "1.500"},
      {"Right in the Model window steps a tick", [&] { p.key(p.modelWindow(), "Right"); }, ""},
      {"hex is refused", [&] { typeTime(p, "0 x 1 0 Return"); }, "1.525"},
      {"a click on the track", [&] { p.click(p.mainWindow(), 1, column(2000, 0, 4000), kStripMiddle); },
       "2.000"},
      {"End", [&] { p.key(p.modelWindow(), "End"); }, "3.000"},
      {"Home", [&] { p.key(p.modelWindow(), "Home"); }, "0.000"},
      {"Left at 0 stays, Right steps", [&] { p.key(p.modelWindow(), "Left Right"); }, "0.025"},
      {"typing is kept while the keys play",
       [&] {
         typeTime(p, "2 2");
         ASSERT_TRUE(p.menu("Animate/Play Keys"));
       },
       "22"},
      {"Escape drops it for the time",
       [&] {
         p.key(p.mainWindow(), "Escape");
         ASSERT_TRUE(p.menu("Animate/Play Keys"));
       },
       nullptr},
  };
  std::string last;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.action();
    if (c.shows && !*c.shows) continue;
    ASSERT_NE(last, c.shows ? c.shows : "") << "the test reads one text twice";
    const std::string read = readBox(p, [&](const std::string& text) {
      return c.shows ? text == c.shows : text != last && isTickTime(text);
    });
    if (c.shows) EXPECT_EQ(read, c.shows);
    else EXPECT_TRUE(read != last && isTickTime(read)) << read;
    last = read;
  }

  // The wheel over the track zooms about the pointer: keys a tick apart,
  // which shared a pixel, are then picked one by one
  const int pointer = column(1000, 0, 4000);
  e2e::run("xdotool mousemove --window " + std::to_string(p.mainWindow()) + " " +
           std::to_string(pointer) + " " + std::to_string(kStripMiddle) +
           " click --repeat 30 --delay 20 4");
  // Zoomed to a tick in 16 pixels about the time under the pointer
  const double anchor = (pointer - kScaleLeft) * 4000.0 / kScaleColumns;
  const double length = kScaleColumns * 25 / 16.0;
  const double start = anchor - (pointer - kScaleLeft) * length / kScaleColumns;
  for (const char* key : {"1.025", "1.000"}) {
    SCOPED_TRACE(key);
    p.click(p.mainWindow(), 1, column(std::atof(key) * 1000, start, length), kStripMiddle);
    const std::string read = readBox(p, [&](const std::string& text) { return text == key; });
    EXPECT_EQ(read, key);
  }

  // Delete in the Model window takes the key at 1 s; the ease choice's
  // keys make the first key a step; a time typed whole at a million
  // seconds, and the track is no black bar there
  p.key(p.modelWindow(), "Delete");
  p.key(p.modelWindow(), "Home");
  p.click(p.mainWindow(), 1, kEaseX, kStripMiddle);
  p.key(p.mainWindow(), "Down Down Return");
  typeTime(p, "1 0 0 0 0 0 0 Return");
  EXPECT_EQ(readBox(p, [](const std::string& t) { return t == "1000000.000"; }), "1000000.000");
  e2e::run("xdotool mousemove --window " + std::to_string(p.mainWindow()) + " " +
           std::to_string(pointer) + " " + std::to_string(kStripMiddle) +
           " click --repeat 120 --delay 10 5");  // zoomed out to the whole span
  const e2e::Image window = p.grabSettled(p.mainWindow());
  int dark = 0, all = 0;
  for (int y = 330; y < 358; ++y)
    for (int x = 172; x < 388; ++x, ++all)
      if (window.at(x, y)[0] < 90 && window.at(x, y)[1] < 90 && window.at(x, y)[2] < 90) ++dark;
  EXPECT_LT(dark, all * 3 / 10) << "dark pixels on the track";
  ASSERT_TRUE(p.menu("Animate/Save Animation File"));
  ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir.file("left.anim")));
  ASSERT_TRUE(e2e::waitForFile(dir.file("left.anim")));
  PoseKeys left;
  std::string reason;
  ASSERT_TRUE(readAnimationFile(dir.file("left.anim"), left, reason)) << reason;
  std::vector<int> times;
  for (const PoseKey& key : left.keys()) times.push_back(key.milliseconds);
  EXPECT_EQ(times, (std::vector<int>{0, 1025, 3000}));
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.keys()[0].ease, KeyEase::Step);
  EXPECT_NE(scratch::readFile(dir.file("left.anim")).find("\nkey 0.000 step\n"), std::string::npos);

  // A comma in a slider's box: Height 2,5
  p.click(p.mainWindow(), 1, 40, 33 + 13 * 3);
  p.click(p.mainWindow(), 1, 160, 55);
  p.key(p.mainWindow(), "ctrl+a 2 comma 5 Return");
  p.key(p.mainWindow(), "ctrl+s");
  ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir.file("tall.pos")));
  ASSERT_TRUE(e2e::waitForFile(dir.file("tall.pos")));
  EXPECT_NE(scratch::readFile(dir.file("tall.pos")).find("\n3 2.500000\n"), std::string::npos)
      << scratch::readFile(dir.file("tall.pos"));

  // 40000 keys of short numbers open, save at over 4 MiB and open again
  std::string many = "QUORIN-ANIMATION 1\n";
  for (int i = 0; i < 40000; ++i) many += "key " + std::to_string(i) + " linear\n" + controlLines(3);
  scratch::writeFile(dir.file("many.anim"), many);
  openAnimation(p, dir.file("many.anim"));
  ASSERT_TRUE(p.menu("Animate/Save Animation File"));
  ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir.file("many-saved.anim")));
  ASSERT_TRUE(e2e::waitForFile(dir.file("many-saved.anim"), 30));
  const std::size_t saved = scratch::readFile(dir.file("many-saved.anim")).size();
  EXPECT_GT(saved, 4u << 20);
  EXPECT_LE(saved, kMaxAnimationFileBytes);
  const render_test::Run reread = render_test::runRender(
      {dir.file("many-saved.anim"), "--time", "39999", "-o", dir.file("last.pos")});
  EXPECT_EQ(reread.status, 0);

  p.closeWindow(p.mainWindow());
  EXPECT_TRUE(p.answerUntitled("d")) << "the pose differs from the one saved";
  EXPECT_EQ(p.waitExit(), 0);
  if (::testing::Test::HasFailure()) dir.keep();
}

}  // namespace
