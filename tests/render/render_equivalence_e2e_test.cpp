// A headless frame against the interactive program's own: the same position
// file opened with File/Open Position File, then File/Save Image File and
// File/Save Raytracer File, beside quorin-render's picture and scene file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/render_support.h"

namespace {

using render_test::readFile;

bool waitForFile(const std::string& path, double timeoutSeconds) {
  for (double waited = 0; waited < timeoutSeconds; waited += 0.1) {
    if (access(path.c_str(), F_OK) == 0) {
      e2e::sleepSeconds(0.3);  // the safe save renames the finished file into place
      return true;
    }
    e2e::sleepSeconds(0.1);
  }
  return false;
}

// xdotool's synchronous pointer move waits for a motion that never comes
// when the pointer already sits where it is sent, so the pointer leaves the
// menu bar before every menu.
void menu(e2e::Program& program, int title, int item) {
  e2e::run("xdotool mousemove 2 1000");
  program.menu(title, item);
}

struct Case {
  const char* pose;                     // in tests/render/poses
  std::vector<int> viewItems;           // View menu items picked first
  std::vector<std::string> renderArgs;  // the same choices for quorin-render
};

TEST(RenderEquivalence, HeadlessFrameEqualsTheProgramsSavedFrame) {
  const Case cases[] = {
      {"hug.pos", {}, {}},
      // A pending jump pose, applied by the draw after the file is opened.
      {"jump.pos", {}, {}},
      // Wireframe and Poor Quality chosen after the first frame compiled the
      // display lists at the start-up quality.
      {"hug.pos", {2, 6}, {"--mode", "wireframe", "--detail", "poor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pose) + (c.viewItems.empty() ? "" : ", wireframe, poor"));
    const std::string dir = render_test::makeTempDir();
    const std::string posFile = render_test::dataPath(std::string("poses/") + c.pose);

    e2e::Program program({}, dir);
    ASSERT_TRUE(program.started()) << program.standardError();
    for (int item : c.viewItems) menu(program, 2, item);
    menu(program, 0, 2);  // File/Open Position File
    ASSERT_TRUE(program.answerFileChooser("Open .pos File", posFile));
    e2e::sleepSeconds(0.5);
    menu(program, 0, 1);  // File/Save Image File
    ASSERT_TRUE(program.answerFileChooser("Save Frame As", dir + "/program.png"));
    ASSERT_TRUE(waitForFile(dir + "/program.png", 10)) << program.standardError();
    menu(program, 0, 0);  // File/Save Raytracer File
    ASSERT_TRUE(program.answerFileChooser("Save RAY File", dir + "/program.ray"));
    ASSERT_TRUE(waitForFile(dir + "/program.ray", 10)) << program.standardError();
    program.closeWindow(program.mainWindow());
    EXPECT_EQ(program.waitExit(10), 0);

    for (const char* name : {"/tool.png", "/tool.ray"}) {
      std::vector<std::string> args = {posFile, "-o", dir + name};
      args.insert(args.end(), c.renderArgs.begin(), c.renderArgs.end());
      const render_test::Run run = render_test::runRender(args);
      ASSERT_EQ(run.status, 0) << run.err;
    }

    // Both are llvmpipe on this machine, through GLX in one and EGL in the
    // other, so the pictures agree to the byte; the golden tolerance is what
    // the claim allows.
    const e2e::Image programImage = render_test::loadPng(dir + "/program.png");
    const e2e::Image toolImage = render_test::loadPng(dir + "/tool.png");
    EXPECT_EQ(render_test::compareImages(programImage, toolImage, dir + "/difference.png"), "")
        << "files in " << dir;
    EXPECT_EQ(e2e::fractionDiffering(programImage, toolImage, 0), 0.0) << "files in " << dir;
    EXPECT_TRUE(readFile(dir + "/program.ray") == readFile(dir + "/tool.ray")) << "files in " << dir;
    if (!::testing::Test::HasFailure()) {
      for (const std::string& name : render_test::listDir(dir)) std::remove((dir + "/" + name).c_str());
      rmdir(dir.c_str());
    }
  }
}

}  // namespace
