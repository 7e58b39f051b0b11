// What a new user meets in the first minutes, through the built program:
// endings that match what is written, names that get their ending, no file
// replaced without asking, typed values, a walk that undoes as one step,
// a tall figure framed, a JPEG prompt that holds the program and a changed
// pose that is not lost on quitting.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;
using e2e::waitForFile;

const char kPrompt[] = "Enter JPEG quality setting";
const char kCamera[] = "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000\n";

bool same(const e2e::Image& a, const e2e::Image& b) {
  return e2e::fractionDiffering(a, b, 2) < 0.001;
}

bool waitForFrame(const Program& p, const e2e::Image& expected) {
  return p.showsFrame(p.modelWindow(), expected, 2, 0.001);
}

// The toolkit's alerts and questions are the program's only untitled windows.
e2e::WindowId waitQuestion(const Program& p) { return p.findWindow("", 10); }

// Answers the question now showing with keys: Return replaces or saves,
// Escape cancels, "d" discards.
void answer(Program& p, const char* keys) {
  const e2e::WindowId question = waitQuestion(p);
  ASSERT_NE(question, 0u);
  p.key(question, keys);
  EXPECT_TRUE(p.waitWindowGone("", 10));
}

// Picks a save command and types name into its chooser.
void chooseName(Program& p, const char* item, const char* chooser, const std::string& name) {
  ASSERT_TRUE(p.menu(item));
  ASSERT_TRUE(p.answerFileChooser(chooser, name));
}

// Selects the control's line of the "Controls" list alone: its slider is then
// the first shown, its value box at x 145..180, y 45..65.
void showOnly(Program& p, int index) { p.click(p.mainWindow(), 1, 40, 33 + 13 * index); }

// Types text into the first shown slider's value box and presses Return.
void typeValue(Program& p, const char* text) {
  p.click(p.mainWindow(), 1, 160, 55);
  p.key(p.mainWindow(), std::string("ctrl+a ") + text + " Return");
}

// Opens a position file of the camera line and pose, written beside the
// scratch directory so that a case sees there only what it writes.
void openPose(Program& p, const scratch::Dir& dir, const char* pose) {
  const e2e::Image before = p.grabSettled(p.modelWindow());
  const std::string path = dir.path() + ".pos";
  scratch::writeFile(path, std::string(kCamera) + pose);
  p.key(p.mainWindow(), "ctrl+o");
  ASSERT_TRUE(p.answerFileChooser("Open .pos File", path));
  p.grabChanged(p.modelWindow(), before);
  std::remove(path.c_str());
}

// A save's outcome in the directory, every entry with its first bytes.
std::string entriesOf(const scratch::Dir& dir) {
  std::string out;
  for (const std::string& e : dir.entries())
    out += e + "=" + scratch::readFile(dir.file(e)).substr(0, 4) + " ";
  return out;
}

// A save that must be refused: its alert comes, and nothing is written.
void refusedSave(Program& p, const scratch::Dir& dir, const char* item, const char* chooser,
                 const char* name) {
  chooseName(p, item, chooser, dir.file(name));
  answer(p, "Return");  // the alert
  EXPECT_EQ(entriesOf(dir), "");
}

// Each case starts the program in an empty directory, works it and leaves
// the pose as last opened or saved, so that closing the main window ends it.
struct Case {
  const char* what;
  void (*run)(Program& p, const scratch::Dir& dir);
};

const Case kCases[] = {
    {"an image's ending the command cannot write is refused",
     [](Program& p, const scratch::Dir& dir) {
       refusedSave(p, dir, "File/Save Image File", "Save Frame As", "shot.bmp");
     }},
    {"a mesh's ending the command cannot write is refused",
     [](Program& p, const scratch::Dir& dir) {
       refusedSave(p, dir, "File/Export Mesh File", "Export Mesh As", "fig.stl");
     }},
    {"a walk cycle's ending the command cannot write is refused",
     [](Program& p, const scratch::Dir& dir) {
       refusedSave(p, dir, "Animate/Export Walk Cycle", "Export Walk Cycle As", "walk.obj");
     }},
    {"position and ray files saved without an ending get theirs",
     [](Program& p, const scratch::Dir& dir) {
       chooseName(p, "File/Save Position File", "Save .pos File", dir.file("pose"));
       ASSERT_TRUE(waitForFile(dir.file("pose.pos")));
       chooseName(p, "File/Save Raytracer File", "Save RAY File", dir.file("scene"));
       ASSERT_TRUE(waitForFile(dir.file("scene.ray")));
       EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pose.pos", "scene.ray"}));
     }},
    {"saving over a file asks first; Cancel writes nothing, Replace writes",
     [](Program& p, const scratch::Dir& dir) {
       for (const char* name : {"keep.pos", "keep.png", "keep.ray", "keep.glb"})
         scratch::writeFile(dir.file(name), "old");
       const struct {
         const char* item;
         const char* chooser;
         const char* name;
       } saves[] = {{"File/Save Position File", "Save .pos File", "keep.pos"},
                    {"File/Save Image File", "Save Frame As", "keep.png"},
                    {"File/Save Raytracer File", "Save RAY File", "keep.ray"},
                    {"File/Export Mesh File", "Export Mesh As", "keep.glb"}};
       for (const auto& s : saves) {
         SCOPED_TRACE(s.name);
         chooseName(p, s.item, s.chooser, dir.file(s.name));
         answer(p, "Escape");
         EXPECT_EQ(scratch::readFile(dir.file(s.name)), "old");
       }
       EXPECT_EQ(dir.entries().size(), 4u);
       chooseName(p, "File/Save Image File", "Save Frame As", dir.file("keep.png"));
       answer(p, "Return");
       EXPECT_TRUE(p.waitWindowGone("", 10));
       for (int i = 0; i < 100 && scratch::readFile(dir.file("keep.png")) == "old"; ++i)
         e2e::sleepSeconds(0.05);
       EXPECT_EQ(scratch::readFile(dir.file("keep.png")).substr(1, 3), "PNG");
     }},
    {"the .mtl beside an OBJ is not replaced without asking",
     [](Program& p, const scratch::Dir& dir) {
       scratch::writeFile(dir.file("fig.mtl"), "old");
       chooseName(p, "File/Export Mesh File", "Export Mesh As", dir.file("fig.obj"));
       answer(p, "Escape");
       EXPECT_EQ(entriesOf(dir), "fig.mtl=old ");
     }},
    {"a typed value is one step, clamped to the slider's range",
     [](Program& p, const scratch::Dir& dir) {
       const e2e::Image start = p.grabSettled(p.modelWindow());
       showOnly(p, 0);  // X Position, -5 to 5
       typeValue(p, "9 9");
       EXPECT_FALSE(same(p.grabChanged(p.modelWindow(), start), start));
       chooseName(p, "File/Save Position File", "Save .pos File", dir.file("typed.pos"));
       ASSERT_TRUE(waitForFile(dir.file("typed.pos")));
       EXPECT_NE(scratch::readFile(dir.file("typed.pos")).find("\n0 5.000000\n"),
                 std::string::npos);
       p.key(p.mainWindow(), "ctrl+z");
       EXPECT_TRUE(waitForFrame(p, start));
       p.key(p.mainWindow(), "ctrl+y");  // back to the pose saved
     }},
    {"the walk from Enable to Disable is one undo step",
     [](Program& p, const scratch::Dir& dir) {
       openPose(p, dir, "11 40\n");
       const e2e::Image opened = p.grabSettled(p.modelWindow());
       ASSERT_TRUE(p.menu("Animate/Enable"));
       p.grabChanged(p.modelWindow(), opened);
       ASSERT_TRUE(p.menu("Animate/Enable"));
       const e2e::Image walked = p.grabSettled(p.modelWindow());
       ASSERT_FALSE(same(walked, opened));
       p.key(p.mainWindow(), "ctrl+z");
       EXPECT_TRUE(waitForFrame(p, opened)) << "Undo gives back the pose before the walk";
       p.key(p.mainWindow(), "ctrl+y");
       EXPECT_TRUE(waitForFrame(p, walked)) << "Redo the walked one";
       p.key(p.mainWindow(), "ctrl+z");
     }},
    {"Frame Figure frames a figure of Height 60",
     [](Program& p, const scratch::Dir& dir) {
       openPose(p, dir, "3 60\n");
       const e2e::Image tall = p.grabSettled(p.modelWindow());
       ASSERT_TRUE(p.menu("View/Frame Figure"));
       p.grabChanged(p.modelWindow(), tall);
       const e2e::Image framed = p.grabSettled(p.modelWindow());
       // A tall thin figure: it spans most of the height, and no part is cut.
       int top = framed.height, bottom = -1, onBorder = 0;
       for (int y = 0; y < framed.height; ++y) {
         for (int x = 0; x < framed.width; ++x) {
           const std::uint8_t* px = framed.at(x, y);
           if (px[0] + px[1] + px[2] == 0) continue;
           top = std::min(top, y);
           bottom = std::max(bottom, y);
           if (x < 2 || y < 2 || x >= framed.width - 2 || y >= framed.height - 2) ++onBorder;
         }
       }
       EXPECT_EQ(onBorder, 0);
       EXPECT_GT(bottom - top, framed.height * 3 / 4);
     }},
    {"the JPEG quality prompt holds every other command",
     [](Program& p, const scratch::Dir& dir) {
       showOnly(p, 0);
       typeValue(p, "2");
       const e2e::Image moved = p.grabSettled(p.modelWindow());
       chooseName(p, "File/Save Image File", "Save Frame As", dir.file("shot.jpg"));
       const e2e::WindowId prompt = p.findWindow(kPrompt);
       ASSERT_NE(prompt, 0u);
       p.key(p.mainWindow(), "ctrl+z");
       p.key(p.modelWindow(), "ctrl+o");
       EXPECT_EQ(p.findWindow("Open .pos File", 0.5), 0u);
       EXPECT_TRUE(same(p.grabSettled(p.modelWindow()), moved)) << "nothing undone";
       // Last: a menu that does not open is given up with Escape, which may
       // reach the prompt.
       EXPECT_FALSE(p.menu("File/Save Image File")) << "the menus do not open";
       if (p.findWindow(kPrompt, 0)) p.key(prompt, "Escape");
       EXPECT_TRUE(p.waitWindowGone(kPrompt));
       EXPECT_EQ(dir.entries(), std::vector<std::string>{});
       p.key(p.mainWindow(), "ctrl+z");  // the pose as it was, so quitting asks nothing
     }},
    {"quitting with a changed pose asks: Cancel stays, Save saves and quits",
     [](Program& p, const scratch::Dir& dir) {
       showOnly(p, 0);
       typeValue(p, "2");
       p.key(p.mainWindow(), "ctrl+q");
       answer(p, "Escape");
       EXPECT_TRUE(p.running());
       p.closeWindow(p.modelWindow());
       answer(p, "Return");
       ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir.file("kept")));
       EXPECT_EQ(p.waitExit(), 0);
       EXPECT_NE(scratch::readFile(dir.file("kept.pos")).find("\n0 2.000000\n"), std::string::npos);
     }},
    {"quitting with a changed pose asks: Discard quits",
     [](Program& p, const scratch::Dir&) {
       showOnly(p, 0);
       typeValue(p, "2");
       ASSERT_TRUE(p.menu("File/Exit"));
       answer(p, "d");
       EXPECT_EQ(p.waitExit(), 0);
     }},
};

TEST(FirstMinutes, EachFaultANewUserMet) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    scratch::Dir dir{"quorin-first-minutes"};
    chmod(dir.path().c_str(), 0755);
    Program p({}, dir.path());
    ASSERT_TRUE(p.started()) << p.standardError();
    c.run(p, dir);
    if (p.running()) {
      p.closeWindow(p.mainWindow());
      EXPECT_EQ(p.waitExit(), 0) << "no question left: the pose is as opened or saved";
    }
  }
}

}  // namespace
