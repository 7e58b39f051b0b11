// What a new user meets in the first minutes, through the built program:
// endings that match what is written, names that get their ending, no file
// replaced without asking, typed values, a walk that undoes as one step,
// a tall figure framed, a JPEG prompt that holds the program and fits its
// text, a changed pose or changed keys that are not lost on quitting, a
// ctrl tint that never stays behind, and the two windows side by side.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Image;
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

// Types seconds into the timeline's time box and goes there.
void typeTime(Program& p, const char* seconds) {
  p.click(p.mainWindow(), 1, 34, 344);
  p.key(p.mainWindow(), std::string("ctrl+a ") + seconds + " Return");
}

// Closes the chooser titled title as Cancel does.
void cancelChooser(Program& p, const char* title) {
  const e2e::WindowId chooser = p.findWindow(title);
  ASSERT_NE(chooser, 0u);
  p.key(chooser, "Escape");
  EXPECT_TRUE(p.waitWindowGone(title));
}

std::size_t keyCount(const std::string& animation) {
  std::size_t n = 0;
  for (std::size_t at = animation.find("\nkey "); at != std::string::npos;
       at = animation.find("\nkey ", at + 1))
    ++n;
  return n;
}

bool blue(const std::uint8_t* p) {
  return p[2] > 90 && p[2] > 2 * p[0] + 30 && p[2] > 2 * p[1] + 30;
}
bool black(const std::uint8_t* p) { return p[0] + p[1] + p[2] == 0; }

// The pixel of frame that where holds with the widest square around it where
// where holds too; x is -1 when where holds nowhere.
void insidePixel(const Image& frame, const std::function<bool(int, int)>& where, int& x, int& y) {
  x = y = -1;
  int best = -1;
  for (int py = 0; py < frame.height; ++py)
    for (int px = 0; px < frame.width; ++px) {
      int r = 0;
      for (bool inside = where(px, py); inside && r < 12;) {
        ++r;
        for (int d = -r; d <= r && inside; ++d)
          inside = px - r >= 0 && py - r >= 0 && px + r < frame.width && py + r < frame.height &&
                   where(px + d, py - r) && where(px + d, py + r) && where(px - r, py + d) &&
                   where(px + r, py + d);
      }
      if (where(px, py) && r > best) best = r, x = px, y = py;
    }
}

// The text above the quality prompt's entry: how far its ink reaches, and
// the small round marks in it (full stops, the dots of i, j and colons).
struct PromptInk {
  bool drawn = false;  // the entry, drawn after the text, is there
  int left = 1 << 30, right = -1;
  int dots = 0;
};

PromptInk promptInk(const Image& prompt) {
  PromptInk ink;
  int entryTop = 0;  // the entry's white inside, at the left under the text
  while (entryTop < prompt.height &&
         !std::all_of(prompt.at(30, entryTop), prompt.at(30, entryTop) + 3,
                      [](std::uint8_t c) { return c == 255; }))
    ++entryTop;
  ink.drawn = entryTop < prompt.height;
  const int rows = std::max(0, entryTop - 3);
  const auto dark = [&](int x, int y) { return *std::max_element(prompt.at(x, y), prompt.at(x, y) + 3) < 96; };
  std::vector<char> seen(static_cast<std::size_t>(prompt.width) * rows, 0);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < prompt.width; ++x) {
      if (!dark(x, y) || seen[y * prompt.width + x]) continue;
      ink.left = std::min(ink.left, x);
      // One mark: its 8-connected dark pixels.
      int x0 = x, x1 = x, y0 = y, y1 = y;
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[y * prompt.width + x] = 1;
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx, ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= prompt.width || ny >= rows) continue;
            if (seen[ny * prompt.width + nx] || !dark(nx, ny)) continue;
            seen[ny * prompt.width + nx] = 1;
            todo.push_back({nx, ny});
          }
      }
      ink.right = std::max(ink.right, x1);
      if (x1 - x0 < 3 && y1 - y0 < 3) ++ink.dots;
    }
  return ink;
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
    {"changed keys: Open Animation File and quitting ask first; a cancelled chooser cancels",
     [](Program& p, const scratch::Dir& dir) {
       // With no key, Export Animation says so before it asks for a name.
       ASSERT_TRUE(p.menu("Animate/Export Animation"));
       answer(p, "Return");
       EXPECT_EQ(p.findWindow("Export Animation As", 0.5), 0u);

       p.key(p.mainWindow(), "ctrl+k");
       ASSERT_TRUE(p.menu("Animate/Open Animation File"));
       answer(p, "Escape");
       EXPECT_EQ(p.findWindow("Open Animation File", 0.5), 0u) << "Cancel opens nothing";
       p.key(p.mainWindow(), "ctrl+q");
       answer(p, "Return");
       cancelChooser(p, "Save Animation File");
       ASSERT_TRUE(p.menu("Animate/Save Animation File")) << "the quit is cancelled";
       ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir.file("one.anim")));
       ASSERT_TRUE(waitForFile(dir.file("one.anim")));

       typeTime(p, "1");
       p.key(p.mainWindow(), "ctrl+k");
       ASSERT_TRUE(p.menu("Animate/Open Animation File"));
       answer(p, "d");
       ASSERT_TRUE(p.answerFileChooser("Open Animation File", dir.file("one.anim")));
       typeTime(p, "2");
       p.key(p.mainWindow(), "ctrl+k");
       p.closeWindow(p.modelWindow());
       answer(p, "Return");
       ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir.file("two")));
       EXPECT_EQ(p.waitExit(), 0);
       EXPECT_EQ(keyCount(scratch::readFile(dir.file("one.anim"))), 1u);
       const std::string two = scratch::readFile(dir.file("two.anim"));
       EXPECT_EQ(keyCount(two), 2u) << two;
       EXPECT_NE(two.find("\nkey 2.000 linear\n"), std::string::npos) << two;
     }},
    {"a changed pose and changed keys: Save saves each through its own chooser",
     [](Program& p, const scratch::Dir& dir) {
       showOnly(p, 0);
       typeValue(p, "2");
       p.key(p.mainWindow(), "ctrl+k");
       p.key(p.mainWindow(), "ctrl+q");
       answer(p, "Return");
       cancelChooser(p, "Save .pos File");
       p.closeWindow(p.mainWindow());
       answer(p, "Return");
       ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir.file("pose")));
       ASSERT_TRUE(p.answerFileChooser("Save Animation File", dir.file("keys")));
       EXPECT_EQ(p.waitExit(), 0);
       EXPECT_NE(scratch::readFile(dir.file("pose.pos")).find("\n0 2.000000\n"),
                 std::string::npos);
       EXPECT_NE(scratch::readFile(dir.file("keys.anim")).find("\nkey 0.000 linear\n0 2.000000\n"),
                 std::string::npos);
     }},
    {"the ctrl tint shows while ctrl is held over a piece, and goes with it",
     [](Program& p, const scratch::Dir& dir) {
       const Image plain = p.grabSettled(p.modelWindow());
       int x, y;
       insidePixel(plain, [&](int px, int py) { return blue(plain.at(px, py)); }, x, y);
       ASSERT_GE(x, 0);
       const std::string model = std::to_string(p.modelWindow());
       const std::string main = std::to_string(p.mainWindow());
       const auto tinted = [&p](const Image& untinted) {
         return e2e::fractionDiffering(p.grabChanged(p.modelWindow(), untinted, 0, 0.001, 20),
                                       untinted) > 0.001;
       };
       const auto untinted = [&p](const Image& frame) {
         return e2e::fractionDiffering(p.grabMatching(p.modelWindow(), frame, 20), frame) == 0;
       };
       // Over the piece, ctrl goes down with the keyboard in one window; then
       // something happens.
       const struct {
         const char* what;
         const std::string& keyboard;
         std::string then;
       } rows[] = {
           {"ctrl released in the Model window", model, "keyup ctrl"},
           {"ctrl released while the main window has the keyboard", main, "keyup ctrl"},
           {"the keyboard going to the main window", model, "windowfocus --sync " + main},
           {"the keyboard going to the Model window", main, "windowfocus --sync " + model},
       };
       for (const auto& row : rows) {
         SCOPED_TRACE(row.what);
         e2e::run("xdotool mousemove --window " + model + " " + std::to_string(x) + " " +
                  std::to_string(y) + " windowfocus --sync " + row.keyboard +
                  " keydown ctrl mousemove_relative 1 0");
         EXPECT_TRUE(tinted(plain)) << "no tint with ctrl held";
         e2e::run("xdotool " + row.then);
         EXPECT_TRUE(untinted(plain)) << "the tint stays";
         e2e::run("xdotool keyup ctrl");
       }

       // ctrl+s over the piece: its chooser gets the release.
       e2e::run("xdotool mousemove --window " + model + " " + std::to_string(x) + " " +
                std::to_string(y));
       p.key(p.modelWindow(), "ctrl+s");
       ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir.file("tint.pos")));
       ASSERT_TRUE(waitForFile(dir.file("tint.pos")));
       EXPECT_TRUE(untinted(plain)) << "the tint stays after the save";

       // An undo with ctrl held moves the body from under the pointer.
       showOnly(p, 0);
       typeValue(p, "2");
       p.grabChanged(p.modelWindow(), plain, 8, 0.005, 20);
       const Image moved = p.grabSettled(p.modelWindow());
       insidePixel(
           moved,
           [&](int px, int py) { return blue(moved.at(px, py)) && black(plain.at(px, py)); }, x,
           y);
       ASSERT_GE(x, 0);
       e2e::run("xdotool mousemove --window " + model + " " + std::to_string(x) + " " +
                std::to_string(y) + " windowfocus --sync " + model +
                " keydown ctrl mousemove_relative 1 0");
       EXPECT_TRUE(tinted(moved)) << "no tint with ctrl held";
       e2e::run("xdotool key z");
       EXPECT_TRUE(untinted(plain)) << "the tint stays on the piece the pointer left";
       e2e::run("xdotool keyup ctrl");
     }},
    {"the windows open side by side; the JPEG prompt fits its text for any name",
     [](Program& p, const scratch::Dir& dir) {
       int mx, my, mw, mh, vx, vy, vw, vh, sw, sh;
       p.windowGeometry(p.mainWindow(), mx, my, mw, mh);
       p.windowGeometry(p.modelWindow(), vx, vy, vw, vh);
       p.screenSize(sw, sh);
       EXPECT_GE(vx, mx + mw) << "the Model window right of the main one";
       EXPECT_EQ(vy, my);
       EXPECT_LE(vx + vw, sw);

       std::string dotted = "@dots";
       for (int i = 0; i < 60; ++i) dotted += " .";
       // The first is short enough for any prompt.
       const struct {
         std::string name;
         int dots;  // more than the first name's
       } names[] = {
           {"a.jpg", 0},
           {"shot2.jpg", 0},
           {dotted + " end.jpg", 60},
           {std::string(200, 'x') + ".jpg", 0},
       };
       int first = -1;
       for (const auto& n : names) {
         SCOPED_TRACE(n.name);
         chooseName(p, "File/Save Image File", "Save Frame As", dir.file(n.name));
         const e2e::WindowId prompt = p.findWindow(kPrompt);
         ASSERT_NE(prompt, 0u);
         int px, py, pw, ph;
         p.windowGeometry(prompt, px, py, pw, ph);
         EXPECT_TRUE(px >= 0 && py >= 0 && px + pw <= sw && py + ph <= sh) << "off the screen";
         Image shown = p.grabSettled(prompt);
         for (int i = 0; i < 100 && !promptInk(shown).drawn; ++i) shown = p.grabSettled(prompt);
         const PromptInk ink = promptInk(shown);
         ASSERT_TRUE(ink.drawn);
         EXPECT_GE(ink.left, 3);
         EXPECT_LE(ink.right, pw - 4) << "the text runs off the prompt";
         if (first < 0) first = ink.dots;
         EXPECT_EQ(ink.dots, first + n.dots) << "text is missing";
         if (::testing::Test::HasFailure()) shown.savePng(dir.path() + "-prompt.png");
         p.key(prompt, "Escape");
         EXPECT_TRUE(p.waitWindowGone(kPrompt));
       }
       EXPECT_EQ(dir.entries(), std::vector<std::string>{});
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
