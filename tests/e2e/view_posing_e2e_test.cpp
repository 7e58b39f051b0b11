// Posing from the view through the built program: clicks on the visible
// pixels of each limb select its controls, a ctrl-drag turns one joint as
// one undo step, a plain drag still orbits, and neither a pick nor the
// highlight reaches a saved image.
//
// The points come from the frames: quorin-render draws the pose once as it
// is and once with each limb control moved; the pixels that change, in the
// limb's colour in the program's own frame, are that limb's, and the test
// clicks the one deepest inside them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls.h"
#include "tests/files/decode.h"
#include "tests/render/render_support.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Image;
using e2e::Program;

// Turned a little and drawn from further off, so every limb shows; the arms
// and legs bent so that no bone hides another.
const char kPose[] =
    "0.300000 3.500000 -36.000000 0.000000 0.000000 -3.500000 0.000000\n"
    "6 10\n7 50\n9 -10\n10 30\n11 25\n12 -50\n13 -10\n14 -30\n";
const double kPoseValues[17] = {0, 0, 0, 3, 0.5, 0, 10, 50, 0, -10, 30, 25, -50, -10, -30, 0, 0};

using Mask = std::vector<char>;

bool red(const std::uint8_t* p) {
  return p[0] > 90 && p[0] > 2 * p[1] + 30 && p[0] > 2 * p[2] + 30;
}
bool blue(const std::uint8_t* p) {
  return p[2] > 90 && p[2] > 2 * p[0] + 30 && p[2] > 2 * p[1] + 30;
}
// White, or the grey of its shaded side.
bool white(const std::uint8_t* p) {
  return p[0] > 40 && std::abs(p[0] - p[1]) < 12 && std::abs(p[0] - p[2]) < 12;
}
bool brown(const std::uint8_t* p) {
  return p[0] > p[1] && p[1] > p[2] && p[0] < 200 && p[0] - p[2] > 25 && p[0] > 40;
}
bool skin(const std::uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[0] > p[2] + 60; }

// Pixels where two frames differ.
Mask changed(const Image& a, const Image& b) {
  Mask m(static_cast<std::size_t>(a.width) * a.height, 0);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      m[y * a.width + x] = !std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y));
  return m;
}

// The pixel of the mask farthest from anything outside it (chessboard
// distance), or (-1, -1) for an empty mask.
void deepest(const Mask& m, int width, int height, int& bestX, int& bestY) {
  std::vector<int> d(m.size(), 0);
  const auto at = [&](int x, int y) {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : d[y * width + x];
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (m[y * width + x])
        d[y * width + x] =
            1 + std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1), at(x + 1, y - 1)});
  for (int y = height - 1; y >= 0; --y)
    for (int x = width - 1; x >= 0; --x)
      if (m[y * width + x])
        d[y * width + x] = std::min(
            d[y * width + x],
            1 + std::min({at(x + 1, y), at(x, y + 1), at(x + 1, y + 1), at(x - 1, y + 1)}));
  bestX = bestY = -1;
  int best = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (d[y * width + x] > best) {
        best = d[y * width + x];
        bestX = x;
        bestY = y;
      }
}

// Which pixels show a piece: by index into the frame and by colour.
using PixelTest = std::function<bool(std::size_t i, const std::uint8_t* px)>;

// The pixel of frame deepest inside those that pass where.
void deepestWhere(const Image& frame, const PixelTest& where, int& x, int& y) {
  Mask m(static_cast<std::size_t>(frame.width) * frame.height, 0);
  for (int py = 0; py < frame.height; ++py)
    for (int px = 0; px < frame.width; ++px)
      m[py * frame.width + px] = where(py * frame.width + px, frame.at(px, py));
  deepest(m, frame.width, frame.height, x, y);
}

// Lines of the "Controls" list drawn selected (the toolkit's selection
// colour behind them).
std::vector<int> selectedLines(const Image& main) {
  std::vector<int> lines;
  for (int i = 0; i < 17; ++i) {
    const std::uint8_t* p = main.at(3, 33 + 13 * i);
    if (p[2] > 80 && p[0] < 60 && p[1] < 60) lines.push_back(i);
  }
  return lines;
}

std::string text(const std::vector<int>& lines) {
  std::ostringstream out;
  for (int i : lines) out << i << ' ';
  return out.str();
}

// The control values of a saved position file, by index.
std::vector<double> controlsOf(const std::string& file) {
  std::vector<double> values(17, 0);
  std::istringstream in(file);
  std::string camera;
  std::getline(in, camera);
  int index;
  double value;
  while (in >> index >> value)
    if (index >= 0 && index < 17) values[index] = value;
  return values;
}

// Seen from the figure's side, the legs apart: the plane a shoe moves in
// faces the camera, so a shoe reaches what the pointer asks within its range.
const char kSidePose[] =
    "0.000000 1.570796 -40.000000 0.000000 0.000000 -3.500000 0.000000\n"
    "5 40\n6 -40\n7 30\n8 -20\n9 -40\n10 30\n11 40\n12 -30\n13 -20\n14 -20\n";

// The mean position of a mask's pixels; false for an empty mask.
bool centroid(const Mask& m, int width, double& x, double& y) {
  double sx = 0, sy = 0, n = 0;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i]) sx += static_cast<double>(i % width), sy += static_cast<double>(i / width), ++n;
  if (n == 0) return false;
  x = sx / n, y = sy / n;
  return true;
}

class ViewPosingE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    chmod(dir.path().c_str(), 0755);
    scratch::writeFile(dir.file("base.pos"), kPose);
  }

  Image render(const std::vector<std::string>& extra, const std::string& name,
               const std::string& pose = "base.pos") {
    std::vector<std::string> args = {dir.file(pose), "-o", dir.file(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    const render_test::Run run = render_test::runRender(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return render_test::loadPng(dir.file(name));
  }
  // The pixels that move when control moves by delta degrees; look holds
  // quorin-render's draw mode and detail options.
  Mask moves(const Image& base, int control, int delta, std::vector<std::string> look = {},
             const std::string& pose = "base.pos", double value0 = 1e300) {
    const double value = (value0 == 1e300 ? kPoseValues[control] : value0) + delta;
    look.insert(look.end(), {"--set", std::to_string(control) + "=" + std::to_string(value)});
    return changed(base, render(look, "moved" + std::to_string(control) + ".png", pose));
  }
  // A ctrl-drag from the centre of an end's pixels (colour within mask, in
  // frame) by (dx, dy); the centre of the end's pixels in the frame after it.
  // The end's pixels afterwards are those of its colour but for the ones
  // that showed the colour before and were not the end's.
  bool reachDrag(Program& p, const Image& frame, const Mask& mask,
                 const std::function<bool(const std::uint8_t*)>& colour, int dx, int dy,
                 double& beforeX, double& beforeY, double& afterX, double& afterY) {
    const int w = frame.width, h = frame.height;
    Mask end(mask.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) end[y * w + x] = mask[y * w + x] && colour(frame.at(x, y));
    if (!centroid(end, w, beforeX, beforeY)) return false;
    const int x0 = static_cast<int>(std::lround(beforeX)),
              y0 = static_cast<int>(std::lround(beforeY));
    e2e::run("xdotool mousemove --window " + std::to_string(p.modelWindow()) + " " +
             std::to_string(x0) + " " + std::to_string(y0) + " sleep 0.1 keydown ctrl");
    // Every step moves the pointer: xdotool waits for each to arrive.
    p.drag(p.modelWindow(), 1, x0, y0, x0 + dx, y0 + dy,
           std::min(20, std::max(std::abs(dx), std::abs(dy))));
    e2e::run("xdotool keyup ctrl");
    beforeX = x0, beforeY = y0;
    p.grabChanged(p.modelWindow(), frame, 8, 0.0005);
    const Image moved = p.grabSettled(p.modelWindow());
    Mask now(mask.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        now[y * w + x] = colour(moved.at(x, y)) && !(colour(frame.at(x, y)) && !end[y * w + x]);
    return centroid(now, w, afterX, afterY);
  }
  // The program's frame once it shows what quorin-render drew.
  Image frameLike(Program& p, const Image& rendered) {
    p.showsFrame(p.modelWindow(), rendered, render_test::kChannelTolerance, 0.005);
    return p.grab(p.modelWindow());
  }
  void savePose(Program& p, const std::string& name) {
    p.key(p.mainWindow(), "ctrl+s");
    ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir.file(name)));
    ASSERT_TRUE(e2e::waitForFile(dir.file(name)));
  }
  void saveImage(Program& p, const std::string& name) {
    ASSERT_TRUE(p.menu("File/Save Image File"));
    ASSERT_TRUE(p.answerFileChooser("Save Frame As", dir.file(name)));
    ASSERT_TRUE(e2e::waitForFile(dir.file(name)));
  }
  // The selection once it settles on want (or the last one seen).
  std::vector<int> selectionAfter(Program& p, const std::vector<int>& want) {
    std::vector<int> now;
    for (int i = 0; i < 30; ++i) {
      p.sync();
      now = selectedLines(p.grab(p.mainWindow()));
      if (now == want) break;
      e2e::sleepSeconds(0.1);
    }
    return now;
  }

  scratch::Dir dir{"quorin-view-posing-e2e"};
};

TEST_F(ViewPosingE2e, ClickSelectsCtrlDragPosesPlainDragOrbits) {
  const Image base = render({}, "base.png");
  ASSERT_FALSE(base.empty());
  const int w = base.width, h = base.height;
  // Each limb control moved by 15 degrees within its range.
  const Mask upperArmL = moves(base, 6, 15), lowerArmL = moves(base, 7, 15);
  const Mask upperArmR = moves(base, 9, 15), lowerArmR = moves(base, 10, 15);
  const Mask upperLegL = moves(base, 11, 15), lowerLegL = moves(base, 12, 15);
  const Mask upperLegR = moves(base, 13, 15), lowerLegR = moves(base, 14, 15);

  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  p.key(p.mainWindow(), "ctrl+o");
  ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir.file("base.pos")));
  const Image frame = frameLike(p, base);
  ASSERT_EQ(frame.width, w);
  ASSERT_LT(e2e::fractionDiffering(frame, base, render_test::kChannelTolerance), 0.005)
      << "the program shows the pose as quorin-render draws it";
  saveImage(p, "before.png");

  const std::vector<int> none, position{0, 1, 2};
  const auto anyLimb = [&](std::size_t i) {
    for (const Mask* m : {&upperArmL, &lowerArmL, &upperArmR, &lowerArmR, &upperLegL, &lowerLegL,
                          &upperLegR, &lowerLegR})
      if ((*m)[i]) return true;
    return false;
  };
  const struct Row {
    const char* name;
    PixelTest where;
    std::vector<int> selection;  // empty: what the row before selected stays
  } rows[] = {
      {"left forearm",
       [&](std::size_t i, const std::uint8_t* px) { return lowerArmL[i] && red(px); },
       {7}},
      {"left hand",
       [&](std::size_t i, const std::uint8_t* px) { return lowerArmL[i] && white(px); },
       {7}},
      {"left upper arm",
       [&](std::size_t i, const std::uint8_t* px) {
         return upperArmL[i] && !lowerArmL[i] && red(px);
       },
       {5, 6}},
      {"head", [&](std::size_t i, const std::uint8_t* px) { return !anyLimb(i) && skin(px); },
       none},
      {"right forearm",
       [&](std::size_t i, const std::uint8_t* px) { return lowerArmR[i] && red(px); },
       {10}},
      {"right hand",
       [&](std::size_t i, const std::uint8_t* px) { return lowerArmR[i] && white(px); },
       {10}},
      {"right upper arm",
       [&](std::size_t i, const std::uint8_t* px) {
         return upperArmR[i] && !lowerArmR[i] && red(px);
       },
       {8, 9}},
      {"left thigh",
       [&](std::size_t i, const std::uint8_t* px) {
         return upperLegL[i] && !lowerLegL[i] && blue(px);
       },
       {11}},
      {"left shin",
       [&](std::size_t i, const std::uint8_t* px) { return lowerLegL[i] && blue(px); },
       {12}},
      {"left shoe",
       [&](std::size_t i, const std::uint8_t* px) { return lowerLegL[i] && brown(px); },
       {12}},
      {"right thigh",
       [&](std::size_t i, const std::uint8_t* px) {
         return upperLegR[i] && !lowerLegR[i] && blue(px);
       },
       {13}},
      {"right shin",
       [&](std::size_t i, const std::uint8_t* px) { return lowerLegR[i] && blue(px); },
       {14}},
      {"right shoe",
       [&](std::size_t i, const std::uint8_t* px) { return lowerLegR[i] && brown(px); },
       {14}},
      {"trunk", [&](std::size_t i, const std::uint8_t* px) { return !anyLimb(i) && blue(px); },
       position},
      {"background",
       [&](std::size_t i, const std::uint8_t* px) {
         return !anyLimb(i) && px[0] + px[1] + px[2] == 0;
       },
       none},
  };
  std::vector<int> expected;  // nothing selected at start
  int forearmX = -1, forearmY = -1, upperArmX = -1, upperArmY = -1, trunkX = -1, trunkY = -1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int x, y;
    deepestWhere(frame, row.where, x, y);
    ASSERT_GE(x, 0) << "no pixel of it in the frame";
    if (std::string(row.name) == "left forearm") forearmX = x, forearmY = y;
    if (std::string(row.name) == "left upper arm") upperArmX = x, upperArmY = y;
    if (std::string(row.name) == "trunk") trunkX = x, trunkY = y;
    p.click(p.modelWindow(), 1, x, y);
    if (!row.selection.empty()) expected = row.selection;
    EXPECT_EQ(text(selectionAfter(p, expected)), text(expected)) << "clicked at " << x << ", " << y;
  }

  // A pick draws nothing of its own into a saved image.
  saveImage(p, "after.png");
  DecodedImage before, after;
  ASSERT_TRUE(decodePng(dir.file("before.png"), before));
  ASSERT_TRUE(decodePng(dir.file("after.png"), after));
  EXPECT_TRUE(before.rgb == after.rgb);

  // Ctrl held over the forearm tints it and its hand: red and white pixels
  // about where the forearm moves, not the upper arm. (A moved hand's
  // saturated white stays white, so the moving pixels miss some of it.)
  e2e::run("xdotool mousemove --window " + std::to_string(p.modelWindow()) + " " +
           std::to_string(forearmX) + " " + std::to_string(forearmY) + " sleep 0.1 keydown ctrl" +
           " mousemove_relative 1 0");
  const Image tinted = p.grabChanged(p.modelWindow(), frame, 0, 0.001);
  const Mask tint = changed(frame, tinted);
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (lowerArmL[y * w + x] && (red(frame.at(x, y)) || white(frame.at(x, y)))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  int tintedPixels = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!tint[y * w + x]) continue;
      ++tintedPixels;
      const bool armColour = red(frame.at(x, y)) || white(frame.at(x, y));
      outside += !armColour || x < left - 3 || x > right + 3 || y < top - 3 || y > bottom + 3;
    }
  EXPECT_GT(tintedPixels, 100);
  EXPECT_EQ(outside, 0) << "the tint reaches beyond the forearm and hand";
  EXPECT_FALSE(tint[upperArmY * w + upperArmX]) << "the upper arm is tinted";
  saveImage(p, "tinted.png");
  DecodedImage whileTinted;
  ASSERT_TRUE(decodePng(dir.file("tinted.png"), whileTinted));
  EXPECT_TRUE(before.rgb == whileTinted.rgb);

  // Ctrl-drag 30 pixels up from the forearm: Left Lower Arm rises by about
  // 30 degrees, nothing else moves, and one undo brings it back.
  p.drag(p.modelWindow(), 1, forearmX + 1, forearmY, forearmX + 1, forearmY - 30);
  e2e::run("xdotool keyup ctrl");
  savePose(p, "dragged.pos");
  const std::vector<double> dragged = controlsOf(scratch::readFile(dir.file("dragged.pos")));
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    if (i == 7)
      EXPECT_NEAR(dragged[i], kPoseValues[i] + 30, 2);
    else
      EXPECT_EQ(dragged[i], kPoseValues[i]);
  }
  EXPECT_EQ(text(selectionAfter(p, {7})), "7 ");
  p.key(p.mainWindow(), "ctrl+z");
  savePose(p, "undone.pos");
  EXPECT_EQ(controlsOf(scratch::readFile(dir.file("undone.pos"))),
            std::vector<double>(kPoseValues, kPoseValues + 17));
  const Image undone = p.grabSettled(p.modelWindow());
  EXPECT_LT(e2e::fractionDiffering(undone, frame), 0.0001) << "and the frame is the one before";

  // A plain drag from the same point orbits and changes no control.
  p.drag(p.modelWindow(), 1, forearmX, forearmY, forearmX, forearmY - 30);
  EXPECT_GT(e2e::fractionDiffering(p.grabChanged(p.modelWindow(), frame), frame), 0.01);
  savePose(p, "orbited.pos");
  const std::string orbited = scratch::readFile(dir.file("orbited.pos"));
  EXPECT_EQ(controlsOf(orbited), std::vector<double>(kPoseValues, kPoseValues + 17));
  EXPECT_NE(orbited.substr(0, orbited.find('\n')), std::string(kPose).substr(0, 66))
      << "the camera moved";

  // The other draw modes, at the other qualities: a forearm, an upper arm
  // and a shin, found in frames drawn that way.
  p.key(p.mainWindow(), "ctrl+o");
  ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir.file("base.pos")));
  const struct {
    const char *mode, *detail, *modeItem, *detailItem;
  } looks[] = {{"wireframe", "poor", "View/Wireframe", "View/Poor Quality"},
               {"flat", "high", "View/Flat Shaded", "View/High Quality"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.mode);
    const std::vector<std::string> args = {"--mode", look.mode, "--detail", look.detail};
    const Image drawn = render(args, std::string(look.mode) + ".png");
    const Mask upperArm = moves(drawn, 6, 15, args), lowerArm = moves(drawn, 7, 15, args);
    const Mask lowerLeg = moves(drawn, 14, 15, args);
    ASSERT_TRUE(p.menu(look.modeItem));
    ASSERT_TRUE(p.menu(look.detailItem));
    const Image shown = frameLike(p, drawn);
    ASSERT_LT(e2e::fractionDiffering(shown, drawn, render_test::kChannelTolerance), 0.005);
    const struct {
      const char* name;
      PixelTest where;
      std::vector<int> selection;
    } picks[] = {
        {"left forearm",
         [&](std::size_t i, const std::uint8_t* px) { return lowerArm[i] && red(px); },
         {7}},
        {"left upper arm",
         [&](std::size_t i, const std::uint8_t* px) {
           return upperArm[i] && !lowerArm[i] && red(px);
         },
         {5, 6}},
        {"right shin",
         [&](std::size_t i, const std::uint8_t* px) { return lowerLeg[i] && blue(px); },
         {14}},
    };
    for (const auto& pick : picks) {
      SCOPED_TRACE(pick.name);
      int x, y;
      deepestWhere(shown, pick.where, x, y);
      ASSERT_GE(x, 0) << "no pixel of it in the frame";
      p.click(p.modelWindow(), 1, x, y);
      EXPECT_EQ(text(selectionAfter(p, pick.selection)), text(pick.selection))
          << "clicked at " << x << ", " << y;
    }
  }
  ASSERT_TRUE(p.menu("View/Normal"));
  ASSERT_TRUE(p.menu("View/Medium Quality"));

  // A ctrl-drag on a hand or a shoe places it: within reach its centre ends
  // under the pointer (the centre of its pixels, which turn a little with
  // the limb: 3 pixels), beyond reach it goes as far as it can towards the
  // pointer; only the limb's controls change, each within its range, and
  // one undo brings the pose back. Hands in the turned view; shoes from the
  // side, where the plane a leg swings in faces the camera.
  scratch::writeFile(dir.file("side.pos"), kSidePose);
  const Image side = render({}, "side.png", "side.pos");
  // An end's pixels: those of its colour that it leaves when its limb bends far.
  const auto leaves = [&](const Image& from, int control, double value, const std::string& pose,
                          bool (*colour)(const std::uint8_t*)) {
    const Image bent = render({"--set", std::to_string(control) + "=" + std::to_string(value)},
                              "bent" + std::to_string(control) + ".png", pose);
    Mask m(static_cast<std::size_t>(from.width) * from.height, 0);
    for (int y = 0; y < from.height; ++y)
      for (int x = 0; x < from.width; ++x)
        m[y * from.width + x] = colour(from.at(x, y)) && !colour(bent.at(x, y));
    return m;
  };
  const Mask handL = leaves(base, 7, 110, "base.pos", white);
  const Mask handR = leaves(base, 10, 90, "base.pos", white);
  const Mask shoeL = leaves(side, 12, -90, "side.pos", brown);
  const Mask shoeR = leaves(side, 14, -80, "side.pos", brown);
  // Within reach: a little towards the body (the limbs are nearly
  // straight; a shoe lifted far turns, and the centre of its pixels moves
  // on it); beyond reach: far away from the body, or for a shoe far down.
  const struct Reach {
    const char* name;
    const char* pose;
    const Mask* mask;
    bool (*colour)(const std::uint8_t*);
    std::vector<int> controls;
    double inX, inY;  // towards this point within reach, from the end
    int step;         // pixels
    double outX, outY;
  } reaches[] = {
      {"left hand", "base.pos", &handL, white, {5, 6, 7}, double(trunkX), double(trunkY), 10, 0, 0},
      {"right hand",
       "base.pos",
       &handR,
       white,
       {8, 9, 10},
       double(trunkX),
       double(trunkY),
       10,
       double(w - 1),
       0},
      {"left shoe", "side.pos", &shoeL, brown, {11, 12}, 182, 150, 8, -1, 1e4},
      {"right shoe", "side.pos", &shoeR, brown, {13, 14}, 182, 150, 8, -1, 1e4},
  };
  const ControlSpec* specs = characterControls();
  for (const Reach& r : reaches) {
    SCOPED_TRACE(r.name);
    p.key(p.mainWindow(), "ctrl+o");
    ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir.file(r.pose)));
    const Image shown = frameLike(p, std::string(r.pose) == "base.pos" ? base : side);
    std::vector<double> posed(17);
    for (int i = 0; i < 17; ++i) posed[i] = characterControls()[i].value;
    std::istringstream lines(scratch::readFile(dir.file(r.pose)));
    std::string camera;
    std::getline(lines, camera);
    for (int i; lines >> i >> posed[i];) {
    }
    for (int far = 0; far < 2; ++far) {
      SCOPED_TRACE(far ? "beyond reach" : "within reach");
      int dx, dy;
      {
        // The end's centre as reachDrag finds it, and the way to go from it.
        Mask end(r.mask->size(), 0);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            end[y * w + x] = (*r.mask)[y * w + x] && r.colour(shown.at(x, y));
        double cx, cy;
        ASSERT_TRUE(centroid(end, w, cx, cy));
        const double towardsX = far ? r.outX : r.inX, towardsY = far ? r.outY : r.inY;
        if (towardsX < 0) {  // down to the window's edge
          dx = 0;
          dy = h;
        } else {
          const double length = std::hypot(towardsX - cx, towardsY - cy);
          const double scale = far ? 1.0 : r.step / length;
          dx = static_cast<int>(std::lround((towardsX - cx) * scale));
          dy = static_cast<int>(std::lround((towardsY - cy) * scale));
        }
        // Inside the window, clear of its edges.
        const int x0 = static_cast<int>(std::lround(cx)), y0 = static_cast<int>(std::lround(cy));
        dx = std::max(8 - x0, std::min(w - 9 - x0, dx));
        dy = std::max(8 - y0, std::min(h - 9 - y0, dy));
      }
      double x0, y0, x1, y1;
      ASSERT_TRUE(reachDrag(p, shown, *r.mask, r.colour, dx, dy, x0, y0, x1, y1));
      const bool hand = r.colour == white;
      const double moved = ((x1 - x0) * dx + (y1 - y0) * dy) / std::hypot(dx, dy);
      if (!far && hand) {
        EXPECT_NEAR(x1, x0 + dx, 3);
        EXPECT_NEAR(y1, y0 + dy, 3);
      } else if (!far) {
        // A shoe turns as the knee bends, and the centre of its pixels moves
        // on it: only the way it goes (the solver's own tests hold its centre).
        EXPECT_GT(moved, 0.5 * std::hypot(dx, dy));
      } else {
        if (hand) {
          EXPECT_GT(moved, 4) << "towards the pointer";
        }
        EXPECT_GT(std::hypot(x0 + dx - x1, y0 + dy - y1), 40) << "and not under it";
      }
      const std::string saved =
          "reached-" + std::to_string(&r - reaches) + "-" + std::to_string(far) + ".pos";
      savePose(p, saved);
      const std::vector<double> reached = controlsOf(scratch::readFile(dir.file(saved)));
      for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        if (std::find(r.controls.begin(), r.controls.end(), i) == r.controls.end()) {
          EXPECT_EQ(reached[i], posed[i]);
        } else {
          EXPECT_GE(reached[i], specs[i].minimum);
          EXPECT_LE(reached[i], specs[i].maximum);
        }
      }
      EXPECT_EQ(text(selectionAfter(p, r.controls)), text(r.controls)) << "the sliders show";
      p.key(p.mainWindow(), "ctrl+z");
      p.grabMatching(p.modelWindow(), shown);
    }
    const std::string undone = "unreached-" + std::to_string(&r - reaches) + ".pos";
    savePose(p, undone);
    EXPECT_EQ(controlsOf(scratch::readFile(dir.file(undone))), posed) << "one undo a drag";
  }

  // Mirror Pose (ctrl+m) shows what quorin-render --mirror draws, and one
  // undo takes it back.
  {
    const Image mirrored = render({"--mirror"}, "mirrored.png");
    // The file lists only some controls: the others from the start-up pose.
    ASSERT_TRUE(p.menu("Edit/Reset Pose"));
    p.key(p.mainWindow(), "ctrl+o");
    ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir.file("base.pos")));
    const Image shown = frameLike(p, base);
    ASSERT_LT(e2e::fractionDiffering(shown, base, render_test::kChannelTolerance), 0.005);
    p.key(p.mainWindow(), "ctrl+m");
    EXPECT_LT(
        e2e::fractionDiffering(frameLike(p, mirrored), mirrored, render_test::kChannelTolerance),
        0.005);
    p.key(p.mainWindow(), "ctrl+z");
    EXPECT_LT(e2e::fractionDiffering(frameLike(p, base), shown, render_test::kChannelTolerance),
              0.005);
  }

  // Copy Pose (ctrl+c) puts the pose on the clipboard as a position file's
  // text; Paste Pose (ctrl+v) applies a text's controls but not its camera,
  // as one undo step; other text is refused with an alert and changes
  // nothing.
  {
    const std::string clip = dir.file("clip.txt");
    const auto clipboard = [&] {
      e2e::run("xclip -selection clipboard -o > '" + clip + "' 2>/dev/null");
      return scratch::readFile(clip);
    };
    const auto offer = [&](const std::string& text) {
      scratch::writeFile(dir.file("offer.txt"), text);
      e2e::run("xclip -selection clipboard -i '" + dir.file("offer.txt") + "' >/dev/null 2>&1");
      for (int i = 0; i < 50 && clipboard() != text; ++i) e2e::sleepSeconds(0.1);
      return clipboard() == text;
    };
    p.key(p.mainWindow(), "ctrl+c");
    std::string copied;
    for (int i = 0; i < 50 && copied.empty(); ++i) {
      copied = clipboard();
      if (copied.empty()) e2e::sleepSeconds(0.1);
    }
    const std::string camera(kPose, std::string(kPose).find('\n') + 1);
    EXPECT_EQ(copied.substr(0, copied.find('\n') + 1), camera);
    EXPECT_EQ(controlsOf(copied), std::vector<double>(kPoseValues, kPoseValues + 17));

    const Image raised = render({"--set", "6=45"}, "raised.png");
    ASSERT_TRUE(offer("0 0 -20 0 0 0 0\n6 45\n"));
    p.key(p.mainWindow(), "ctrl+v");
    EXPECT_LT(e2e::fractionDiffering(frameLike(p, raised), raised, render_test::kChannelTolerance),
              0.005)
        << "the controls pasted, the camera kept";
    p.key(p.mainWindow(), "ctrl+z");
    EXPECT_LT(e2e::fractionDiffering(frameLike(p, base), base, render_test::kChannelTolerance),
              0.005);

    ASSERT_TRUE(offer("hello, not a pose\n"));
    p.key(p.mainWindow(), "ctrl+v");
    EXPECT_TRUE(p.answerUntitled("Return")) << "an alert says why";
    EXPECT_LT(e2e::fractionDiffering(p.grabSettled(p.modelWindow()), base,
                                     render_test::kChannelTolerance),
              0.005);

    // In a slider's value box the keys edit its text: the box takes the
    // paste (and Escape drops it), a copy takes the box's text. Height's
    // slider alone: its value box at x 145..180, y 45..65.
    p.click(p.mainWindow(), 1, 40, 33 + 13 * Height);
    EXPECT_EQ(text(selectionAfter(p, {Height})), text({Height}));
    p.click(p.mainWindow(), 1, 162, 55);
    p.key(p.mainWindow(), "ctrl+a");
    p.key(p.mainWindow(), "ctrl+c");
    std::string boxText;
    for (int i = 0; i < 50 && (boxText.empty() || boxText.find('\n') != std::string::npos); ++i) {
      boxText = clipboard();
      e2e::sleepSeconds(0.1);
    }
    EXPECT_EQ(boxText.find('\n'), std::string::npos) << "the box's text, not a pose: " << boxText;
    EXPECT_FALSE(boxText.empty());
    ASSERT_TRUE(offer("4.5"));
    const Image before = p.grabSettled(p.mainWindow());
    p.key(p.mainWindow(), "ctrl+v");
    const Image typed = p.grabChanged(p.mainWindow(), before, 8, 0.0005);
    int boxChanged = 0;
    for (int y = 45; y < 65; ++y)
      for (int x = 145; x < 180; ++x)
        boxChanged += !std::equal(typed.at(x, y), typed.at(x, y) + 3, before.at(x, y));
    EXPECT_GT(boxChanged, 0) << "the box shows the pasted text";
    p.key(p.mainWindow(), "Escape");
    p.click(p.modelWindow(), 1, 3, 3);  // the keyboard leaves the box
    EXPECT_LT(e2e::fractionDiffering(frameLike(p, base), base, render_test::kChannelTolerance),
              0.005)
        << "the pose did not change";
  }

  // With the walk playing the body still picks, and the head still not.
  ASSERT_TRUE(p.menu("Animate/Enable"));
  p.click(p.modelWindow(), 1, trunkX, trunkY);
  EXPECT_EQ(text(selectionAfter(p, position)), text(position));
  p.click(p.modelWindow(), 1, 3, 3);
  EXPECT_EQ(text(selectionAfter(p, position)), text(position));

  p.closeWindow(p.mainWindow());
  EXPECT_TRUE(p.answerUntitled("d")) << "the walked pose is given up";
  EXPECT_EQ(p.waitExit(), 0);
}

}  // namespace
