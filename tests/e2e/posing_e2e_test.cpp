// Everyday posing through the built program: readable value boxes, pose
// files that come back exactly in a new process, undo and redo from the
// keyboard, the camera items of the View menu, a bad file's alert and the
// JPEG quality prompt's keys.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/files/decode.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"
#include "tests/support/startup_pose.h"

namespace {

using e2e::Program;
using e2e::waitForFile;

const char kResetCamera[] = "View/Reset Camera";
const char kFrameFigure[] = "View/Frame Figure";
const char kSaveImage[] = "File/Save Image File";
const char kCamera[] = "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000\n";

bool same(const e2e::Image& a, const e2e::Image& b) {
  return e2e::fractionDiffering(a, b, 2) < 0.001;
}

// Grabs until the window shows expected; false when it does not in time.
bool waitForFrame(const Program& p, e2e::WindowId window, const e2e::Image& expected,
                  double seconds = 10) {
  return p.showsFrame(window, expected, 2, 0.001, seconds);
}

// Selects the control's line of the "Controls" list alone, so its slider is
// the first shown (value box at x 145..180, slider y 45..65).
void showOnly(Program& p, int index) { p.click(p.mainWindow(), 1, 40, 33 + 13 * index); }

void openPose(Program& p, const std::string& path) {
  p.key(p.mainWindow(), "ctrl+o");
  ASSERT_TRUE(p.answerFileChooser("Open .pos File", path));
}

// Saves over a file of that name too, answering the question.
void savePose(Program& p, const std::string& path) {
  struct stat old;
  const bool exists = stat(path.c_str(), &old) == 0;
  p.key(p.mainWindow(), "ctrl+s");
  ASSERT_TRUE(p.answerFileChooser("Save .pos File", path));
  if (exists) {
    ASSERT_TRUE(p.answerUntitled("Return"));
    // The save renames a new file into place.
    struct stat now;
    for (int i = 0; i < 100 && stat(path.c_str(), &now) == 0 && now.st_ino == old.st_ino; ++i)
      e2e::sleepSeconds(0.05);
  }
  ASSERT_TRUE(waitForFile(path));
}

class PosingE2e : public ::testing::Test {
 protected:
  scratch::Dir dir{"quorin-posing-e2e"};
  void SetUp() override { chmod(dir.path().c_str(), 0755); }
};

// The five controls with a step of 0.1 show one decimal ("3.0"), which fits
// the value box with room on both sides; nine decimals never fit.
TEST_F(PosingE2e, DecimalValueBoxesShowTheirWholeText) {
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    showOnly(p, i);
    const e2e::Image main = p.grabSettled(p.mainWindow());
    const int top = 45, left = 145, right = 145 + 35;
    int first = -1, last = -1;
    for (int x = left + 2; x < right - 2; ++x) {
      for (int y = top + 3; y < top + 17; ++y) {
        const std::uint8_t* px = main.at(x, y);
        if (px[0] < 80 && px[1] < 80 && px[2] < 80) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    ASSERT_GE(first, 0) << "no text in the box";
    EXPECT_GE(first, left + 6) << "the text reaches the box's left edge";
    EXPECT_LE(last, right - 6) << "the text reaches the box's right edge";
  }
  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(), 0);
}

// A pose saved after a jump or a hug and a tweak opens in a new process to
// the same frame, and saves again to the same bytes.
TEST_F(PosingE2e, SavedPosesComeBackExactlyInANewProcess) {
  const struct {
    const char* name;
    const char* pose;  // a partial file, as moving these sliders would pose
    int tweak;         // a control whose slider is clicked afterwards, or -1
    const char* expect;
  } cases[] = {
      {"jump 12", "16 12\n", -1, "\n1 2.400000\n"},  // lifted once: 12/30 of twice the height
      {"hug 104 and an upper arm tweak", "15 104\n", 6, "\n5 104.000000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch::writeFile(dir.file("pose.pos"), std::string(kCamera) + c.pose);
    e2e::Image first;
    {
      Program p({}, dir.path());
      ASSERT_TRUE(p.started()) << p.standardError();
      openPose(p, dir.file("pose.pos"));
      first = p.grabSettled(p.modelWindow());
      if (c.tweak >= 0) {
        showOnly(p, c.tweak);
        p.click(p.mainWindow(), 1, 330, 55);
        // The tweaked frame, not one drawn before the click took effect
        p.grabChanged(p.modelWindow(), first);
        first = p.grabSettled(p.modelWindow());
      }
      savePose(p, dir.file("first.pos"));
      p.closeWindow(p.mainWindow());
      EXPECT_EQ(p.waitExit(), 0);
    }
    const std::string saved = scratch::readFile(dir.file("first.pos"));
    EXPECT_NE(saved.find(c.expect), std::string::npos) << saved;
    if (c.tweak >= 0) {
      EXPECT_EQ(saved.find("\n6 0.000000\n"), std::string::npos) << "the tweak is kept";
    }

    Program q({dir.file("first.pos")}, dir.path());
    ASSERT_TRUE(q.started()) << q.standardError();
    EXPECT_TRUE(waitForFrame(q, q.modelWindow(), first)) << "the file opened at start";
    savePose(q, dir.file("second.pos"));
    EXPECT_EQ(scratch::readFile(dir.file("second.pos")), saved);
    q.closeWindow(q.mainWindow());
    EXPECT_EQ(q.waitExit(), 0);
  }
}

// One slider drag is one step; so is a jump with its lift.
TEST_F(PosingE2e, UndoAndRedoFromTheKeyboard) {
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  const e2e::Image start = p.grabSettled(p.modelWindow());
  showOnly(p, 0);  // X Position
  p.drag(p.mainWindow(), 1, 230, 55, 340, 55);
  const e2e::Image moved = p.grabChanged(p.modelWindow(), start);
  ASSERT_FALSE(same(start, moved));

  p.key(p.mainWindow(), "ctrl+z");
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), start));
  p.key(p.modelWindow(), "ctrl+shift+z");  // from the "Model" window too
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), moved));

  showOnly(p, 16);  // Jump Animation, now the first slider shown
  p.click(p.mainWindow(), 1, 300, 55);
  const e2e::Image jumped = p.grabChanged(p.modelWindow(), moved);
  ASSERT_FALSE(same(moved, jumped));
  p.key(p.mainWindow(), "ctrl+z");
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), moved)) << "the lift is undone with the jump";
  p.key(p.mainWindow(), "ctrl+y");
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), jumped)) << "and comes back without a second lift";
  p.key(p.mainWindow(), "ctrl+z");
  p.key(p.mainWindow(), "ctrl+z");
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), start));

  p.key(p.mainWindow(), "ctrl+q");
  EXPECT_EQ(p.waitExit(), 0);
}

TEST_F(PosingE2e, ResetCameraAndFrameFigure) {
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  const e2e::Image start = p.grabSettled(p.modelWindow());
  p.drag(p.modelWindow(), 1, 100, 150, 180, 120);
  for (int i = 0; i < 6; ++i) p.click(p.modelWindow(), 4, 170, 150);  // the wheel, closer
  const e2e::Image moved = p.grabChanged(p.modelWindow(), start);
  ASSERT_FALSE(same(start, moved));
  ASSERT_TRUE(p.menu(kResetCamera));
  EXPECT_TRUE(waitForFrame(p, p.modelWindow(), start));

  // The start-up view cuts the feet off; framed, every part is inside.
  ASSERT_TRUE(p.menu(kFrameFigure));
  const e2e::Image framed = p.grabChanged(p.modelWindow(), start);
  int figure = 0, onBorder = 0;
  for (int y = 0; y < framed.height; ++y) {
    for (int x = 0; x < framed.width; ++x) {
      const std::uint8_t* px = framed.at(x, y);
      if (px[0] + px[1] + px[2] == 0) continue;
      ++figure;
      if (x < 2 || y < 2 || x >= framed.width - 2 || y >= framed.height - 2) ++onBorder;
    }
  }
  EXPECT_EQ(onBorder, 0);
  EXPECT_GT(figure, framed.width * framed.height / 10);
  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(), 0);
}

// Through the chooser and from the command line: the alert shows, the line
// on standard error stays, the pose is the start-up pose and the program runs on.
TEST_F(PosingE2e, GarbageFileAlertsAndChangesNothing) {
  const std::string garbage = dir.file("garbage.pos");
  scratch::writeFile(garbage, "this is not a pose\n");
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "quorin-modeler garbage.pos" : "File/Open Position File");
    Program p(atStart ? std::vector<std::string>{garbage} : std::vector<std::string>{}, dir.path());
    ASSERT_TRUE(p.started()) << p.standardError();
    if (!atStart) openPose(p, garbage);
    const e2e::WindowId alert = p.findWindow("", 10);  // fl_alert's window has no title
    ASSERT_NE(alert, 0u);
    p.key(alert, "Return");
    EXPECT_TRUE(p.waitWindowGone("", 10));
    EXPECT_NE(p.standardError().find("Error: couldn't read position file " + garbage +
                                     ": not a "
                                     "position file"),
              std::string::npos)
        << p.standardError();
    savePose(p, dir.file("after.pos"));
    EXPECT_EQ(scratch::readFile(dir.file("after.pos")), kStartupPositionFile);
    EXPECT_TRUE(p.running());
    p.closeWindow(p.mainWindow());
    EXPECT_EQ(p.waitExit(), 0);
  }
}

TEST_F(PosingE2e, QualityPromptKeys) {
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  const std::string jpeg = dir.file("frame.jpg");
  const char* kPrompt = "Enter JPEG quality setting";

  ASSERT_TRUE(p.menu(kSaveImage));
  ASSERT_TRUE(p.answerFileChooser("Save Frame As", jpeg));
  e2e::WindowId prompt = p.findWindow(kPrompt);
  ASSERT_NE(prompt, 0u);
  int mx, my, mw, mh, px, py, pw, ph;
  p.windowGeometry(p.mainWindow(), mx, my, mw, mh);
  p.windowGeometry(prompt, px, py, pw, ph);
  EXPECT_TRUE(px >= mx && py >= my && px + pw <= mx + mw && py + ph <= my + mh)
      << "the prompt opens over the main window";
  p.key(prompt, "Escape");
  EXPECT_TRUE(p.waitWindowGone(kPrompt));
  EXPECT_TRUE(dir.entries().empty()) << "Escape cancels";

  ASSERT_TRUE(p.menu(kSaveImage));
  ASSERT_TRUE(p.answerFileChooser("Save Frame As", jpeg));
  prompt = p.findWindow(kPrompt);
  ASSERT_NE(prompt, 0u);
  const e2e::Image asked = p.grabSettled(prompt);
  p.key(prompt, "ctrl+a 1 5 0");
  // A few glyphs in a small window: a small share of its pixels.
  const e2e::Image typed = p.grabChanged(prompt, asked, 8, 0.001);
  EXPECT_GT(e2e::fractionDiffering(asked, typed, 8), 0.001) << "150 typed";
  p.key(prompt, "Return");
  EXPECT_GT(e2e::fractionDiffering(p.grabChanged(prompt, typed, 8, 0.001), typed, 8), 0.001)
      << "the refusal's message shows";
  EXPECT_NE(p.findWindow(kPrompt, 1), 0u) << "150 is refused";
  EXPECT_TRUE(dir.entries().empty());
  p.key(prompt, "ctrl+a 5 0 Return");
  ASSERT_TRUE(waitForFile(jpeg));
  EXPECT_TRUE(p.waitWindowGone(kPrompt));
  DecodedImage image;
  ASSERT_TRUE(decodeJpeg(jpeg, image));
  EXPECT_EQ(image.quant0, 16);  // quality 50
  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(), 0);
}

}  // namespace
