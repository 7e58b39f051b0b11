// Keyed poses through the built program: two keys made with Add Key, the
// undo of one, a key's mark dragged along the timeline, the file saved and
// opened in a new run, played, and its frames against quorin-render's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_support.h"
#include "tests/support/startup_pose.h"

namespace {

using e2e::Program;
using e2e::waitForFile;
using render_test::readFile;

// The timeline strip under the sliders: the time box, and the track, whose
// scale runs from 0 at x 175 to its span (2 s here) at x 385.
constexpr int kStripMiddle = 326 + 18;
constexpr int kTimeBoxX = 34;
int trackColumn(int milliseconds) { return 175 + (milliseconds * 210 + 1000) / 2000; }

void typeTime(Program& p, const std::string& seconds) {
  p.click(p.mainWindow(), 1, kTimeBoxX, kStripMiddle);
  p.key(p.mainWindow(), "ctrl+a");
  p.key(p.mainWindow(), "BackSpace");
  for (char c : seconds) p.key(p.mainWindow(), c == '.' ? "period" : std::string(1, c));
  p.key(p.mainWindow(), "Return");
}

// A complete position file: the start-up pose with these controls changed.
std::string poseFile(const std::vector<std::pair<int, double>>& changes) {
  double values[17] = {0, 0, 0, 3, 0.5, 0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0};
  for (const auto& [index, value] : changes) values[index] = value;
  std::string text = "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000\n";
  for (int i = 0; i < 17; ++i) text += std::to_string(i) + " " + std::to_string(values[i]) + "\n";
  return text;
}

void saveAnimation(Program& p, const std::string& path) {
  std::remove(path.c_str());
  ASSERT_TRUE(p.menu("Animate/Save Animation File"));
  ASSERT_TRUE(p.answerFileChooser("Save Animation File", path));
  ASSERT_TRUE(waitForFile(path)) << p.standardError();
}

std::size_t keyCount(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("\nkey "); at != std::string::npos; at = text.find("\nkey ", at + 1))
    ++n;
  return n;
}

TEST(AnimationE2e, KeysMadeSavedReopenedAndPlayedMatchTheHeadlessFrames) {
  scratch::Dir scratchDir("quorin-anim-e2e");
  const std::string& dir = scratchDir.path();
  scratch::writeFile(dir + "/a.pos", poseFile({{5, 90}, {11, 45}}));
  scratch::writeFile(dir + "/b.pos", poseFile({{0, 2}, {8, 100}, {13, 60}, {14, -80}}));
  const std::string anim = dir + "/two.anim";
  {
    Program p({}, dir);
    ASSERT_TRUE(p.started()) << p.standardError();
    // Pose A at 0 s, pose B at 1 s
    p.key(p.mainWindow(), "ctrl+o");
    ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir + "/a.pos"));
    p.key(p.mainWindow(), "ctrl+k");
    typeTime(p, "1");
    p.key(p.mainWindow(), "ctrl+o");
    ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir + "/b.pos"));
    const e2e::Image poseB = p.grabSettled(p.modelWindow());
    p.key(p.mainWindow(), "ctrl+k");

    // Undo takes the second key away and leaves the figure; redo brings it back
    p.key(p.mainWindow(), "ctrl+z");
    saveAnimation(p, anim);
    EXPECT_EQ(keyCount(readFile(anim)), 1u) << readFile(anim);
    EXPECT_TRUE(p.showsFrame(p.modelWindow(), poseB, 0, 0, 30));
    p.key(p.mainWindow(), "ctrl+shift+z");

    // Scrubbing to the start shows pose A; the key's mark dragged from 1 s
    // to 1.5 s moves it, and undo puts it back
    const e2e::Image beforeScrub = p.grabSettled(p.modelWindow());
    p.drag(p.mainWindow(), 1, trackColumn(500), kStripMiddle, trackColumn(0) - 4, kStripMiddle);
    EXPECT_GT(e2e::fractionDiffering(p.grabChanged(p.modelWindow(), beforeScrub), beforeScrub, 8),
              0.005);
    p.drag(p.mainWindow(), 1, trackColumn(1000), kStripMiddle, trackColumn(1500), kStripMiddle);
    saveAnimation(p, anim);
    EXPECT_NE(readFile(anim).find("\nkey 1.500 linear\n"), std::string::npos) << readFile(anim);
    p.key(p.mainWindow(), "ctrl+z");
    saveAnimation(p, anim);
    // Saving over it asks first; Cancel keeps the file
    scratch::writeFile(dir + "/old.anim", "old");
    ASSERT_TRUE(p.menu("Animate/Save Animation File"));
    ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir + "/old.anim"));
    ASSERT_TRUE(p.answerUntitled("Escape"));
    EXPECT_EQ(readFile(dir + "/old.anim"), "old");
    p.closeWindow(p.mainWindow());
    EXPECT_EQ(p.waitExit(), 0);
  }
  const std::string saved = readFile(anim);
  ASSERT_EQ(keyCount(saved), 2u) << saved;
  EXPECT_EQ(saved.rfind("QUORIN-ANIMATION 1\nkey 0.000 linear\n0 0.000000\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\nkey 1.000 linear\n0 2.000000\n"), std::string::npos) << saved;

  // Every tick headless, as position files and pictures
  ASSERT_EQ(render_test::runRender({anim, "-o", dir + "/t-%02d.pos"}).status, 0);
  ASSERT_EQ(render_test::runRender({anim, "--time", "0.5", "-o", dir + "/half.png"}).status, 0);

  // A new run opens the file and plays it; stopped, it shows one of the
  // ticks, exactly as quorin-render draws that tick
  Program q({}, dir);
  ASSERT_TRUE(q.started()) << q.standardError();
  ASSERT_TRUE(q.menu("Animate/Open Animation File"));
  ASSERT_TRUE(q.answerFileChooser("Open Animation File", anim));
  const e2e::Image atStart = q.grabSettled(q.modelWindow());
  ASSERT_TRUE(q.menu("Animate/Play Keys"));
  q.grabChanged(q.modelWindow(), atStart);
  ASSERT_TRUE(q.menu("Animate/Play Keys"));
  q.key(q.mainWindow(), "ctrl+s");
  ASSERT_TRUE(q.answerFileChooser("Save .pos File", dir + "/stopped.pos"));
  ASSERT_TRUE(waitForFile(dir + "/stopped.pos"));
  int tick = -1;
  for (int t = 0; t <= 40 && tick < 0; ++t) {
    char name[32];
    std::snprintf(name, sizeof name, "/t-%02d.pos", t);
    if (readFile(dir + name) == readFile(dir + "/stopped.pos")) tick = t;
  }
  ASSERT_GE(tick, 0) << readFile(dir + "/stopped.pos");
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%.3f", tick * 0.025);
  ASSERT_EQ(render_test::runRender({anim, "--time", seconds, "-o", dir + "/tick.png"}).status, 0);
  // Waited for: on a loaded machine the stopped tick's frame can come late.
  const e2e::Image tickFrame = render_test::loadPng(dir + "/tick.png");
  EXPECT_TRUE(q.showsFrame(q.modelWindow(), tickFrame, 0, 0, 30)) << "tick " << tick;

  // The frame at 0.5 s
  typeTime(q, "0.5");
  EXPECT_TRUE(q.showsFrame(q.modelWindow(), render_test::loadPng(dir + "/half.png"), 0, 0, 30));

  // Export Animation: the frames and the animated file of quorin-render
  ASSERT_TRUE(q.menu("Animate/Export Animation"));
  ASSERT_TRUE(q.answerFileChooser("Export Animation As", dir + "/p-%02d.png"));
  ASSERT_TRUE(waitForFile(dir + "/p-40.png", 60)) << q.standardError();
  ASSERT_TRUE(q.menu("Animate/Export Animation"));
  ASSERT_TRUE(q.answerFileChooser("Export Animation As", dir + "/program"));
  ASSERT_TRUE(waitForFile(dir + "/program.glb", 60)) << q.standardError();
  ASSERT_TRUE(q.menu("Animate/Export Animation"));
  ASSERT_TRUE(q.answerFileChooser("Export Animation As", dir + "/program.gif"));
  ASSERT_TRUE(waitForFile(dir + "/program.gif", 60)) << q.standardError();
  ASSERT_EQ(render_test::runRender({anim, "-o", dir + "/t-%02d.png"}).status, 0);
  ASSERT_EQ(render_test::runRender({anim, "-o", dir + "/tool.glb"}).status, 0);
  ASSERT_EQ(render_test::runRender({anim, "-o", dir + "/tool.gif"}).status, 0);
  for (int t = 0; t <= 40; ++t) {
    char program[32], tool[32];
    std::snprintf(program, sizeof program, "/p-%02d.png", t);
    std::snprintf(tool, sizeof tool, "/t-%02d.png", t);
    EXPECT_EQ(e2e::fractionDiffering(render_test::loadPng(dir + program),
                                     render_test::loadPng(dir + tool), 0),
              0.0)
        << program;
  }
  EXPECT_FALSE(e2e::waitForFile(dir + "/p-41.png", 0.1)) << "no tick past the last key";
  EXPECT_TRUE(readFile(dir + "/program.glb") == readFile(dir + "/tool.glb"));
  // The same frames through the same palette: the same GIF.
  EXPECT_TRUE(readFile(dir + "/program.gif") == readFile(dir + "/tool.gif"));

  // Long work, a minute of keys: a progress window over windows that keep
  // painting the ticks, and Cancel keeping every old file, of one animated
  // file and of frames.
  const std::string longAnim = dir + "/long.anim";
  scratch::writeFile(longAnim, "QUORIN-ANIMATION 1\nkey 0.000 linear\n" +
                                   poseFile({{0, 5}}).substr(poseFile({}).find('\n') + 1) +
                                   "key 60.000 linear\n" +
                                   poseFile({{0, -5}, {5, 120}, {11, 80}})
                                       .substr(poseFile({}).find('\n') + 1));
  ASSERT_TRUE(q.menu("Animate/Open Animation File"));
  ASSERT_TRUE(q.answerFileChooser("Open Animation File", longAnim));
  const std::string oldGlb = readFile(dir + "/program.glb");
  const std::string oldFrame = readFile(dir + "/p-40.png");
  for (const std::string& target : {dir + "/program.glb", dir + "/p-%02d.png"}) {
    SCOPED_TRACE(target);
    ASSERT_TRUE(q.menu("Animate/Export Animation"));
    ASSERT_TRUE(q.answerFileChooser("Export Animation As", target));
    ASSERT_TRUE(q.answerUntitled("Return")) << "Replace?";
    const e2e::WindowId progress = q.findWindow("Export Animation", 30);
    ASSERT_NE(progress, 0u) << q.standardError();
    const e2e::Image bar = q.grab(progress);
    const e2e::Image figure = q.grab(q.modelWindow());
    EXPECT_GT(e2e::fractionDiffering(q.grabChanged(progress, bar, 8, 0.001, 30), bar, 8), 0.001);
    EXPECT_GT(e2e::fractionDiffering(q.grabChanged(q.modelWindow(), figure, 8, 0.005, 30),
                                     figure, 8),
              0.005);
    q.click(progress, 1, 265, 61);  // Cancel
    ASSERT_TRUE(q.waitWindowGone("Export Animation", 30));
    EXPECT_TRUE(readFile(dir + "/program.glb") == oldGlb);
    EXPECT_TRUE(readFile(dir + "/p-40.png") == oldFrame);
    EXPECT_FALSE(e2e::waitForFile(dir + "/p-41.png", 0)) << "no new frame either";
    for (const std::string& name : render_test::listDir(dir)) EXPECT_NE(name[0], '.') << name;
  }

  // Over 100,000 frames are asked for first; Cancel writes nothing.
  const std::string hugeAnim = dir + "/huge.anim";
  std::string huge = readFile(longAnim);
  huge.replace(huge.find("key 60.000"), 10, "key 2600.000");
  scratch::writeFile(hugeAnim, huge);
  ASSERT_TRUE(q.menu("Animate/Open Animation File"));
  ASSERT_TRUE(q.answerFileChooser("Open Animation File", hugeAnim));
  const std::vector<std::string> files = render_test::listDir(dir);
  ASSERT_TRUE(q.menu("Animate/Export Animation"));
  ASSERT_TRUE(q.answerFileChooser("Export Animation As", dir + "/huge-%06d.png"));
  EXPECT_TRUE(q.answerUntitled("Escape")) << "104001 frames?";
  EXPECT_EQ(render_test::listDir(dir), files);

  // The pose is the long animation's first key, not the one saved
  q.closeWindow(q.mainWindow());
  EXPECT_TRUE(q.answerUntitled("d")) << "the pose is not the one saved";
  EXPECT_EQ(q.waitExit(), 0);
  if (::testing::Test::HasFailure()) scratchDir.keep();
}

}  // namespace
