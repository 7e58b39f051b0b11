// A headless frame against the interactive program's own: the same position
// file opened with File/Open Position File, then File/Save Image File and
// File/Save Raytracer File, beside quorin-render's picture and scene file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_support.h"

namespace {

using e2e::waitForFile;
using render_test::readFile;

struct Case {
  const char* pose;                     // in tests/render/poses
  std::vector<std::string> viewItems;   // menu items picked first
  std::vector<std::string> renderArgs;  // the same choices for quorin-render
};

TEST(RenderEquivalence, HeadlessFrameEqualsTheProgramsSavedFrame) {
  const Case cases[] = {
      {"hug.pos", {}, {}},
      // A pending jump pose, applied by the draw after the file is opened.
      {"jump.pos", {}, {}},
      // Wireframe and Poor Quality chosen after the first frame compiled the
      // display lists at the start-up quality.
      {"hug.pos",
       {"View/Wireframe", "View/Poor Quality"},
       {"--mode", "wireframe", "--detail", "poor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pose) + (c.viewItems.empty() ? "" : ", wireframe, poor"));
    scratch::Dir scratchDir("quorin-render-e2e");
    const std::string& dir = scratchDir.path();
    const std::string posFile = render_test::dataPath(std::string("poses/") + c.pose);

    e2e::Program program({}, dir);
    ASSERT_TRUE(program.started()) << program.standardError();
    for (const std::string& item : c.viewItems) ASSERT_TRUE(program.menu(item)) << item;
    ASSERT_TRUE(program.menu("File/Open Position File"));
    ASSERT_TRUE(program.answerFileChooser("Open .pos File", posFile));
    program.grabSettled(program.modelWindow());  // the pose drawn
    ASSERT_TRUE(program.menu("File/Save Image File"));
    ASSERT_TRUE(program.answerFileChooser("Save Frame As", dir + "/program.png"));
    ASSERT_TRUE(waitForFile(dir + "/program.png")) << program.standardError();
    ASSERT_TRUE(program.menu("File/Save Raytracer File"));
    ASSERT_TRUE(program.answerFileChooser("Save RAY File", dir + "/program.ray"));
    ASSERT_TRUE(waitForFile(dir + "/program.ray")) << program.standardError();
    program.closeWindow(program.mainWindow());
    EXPECT_EQ(program.waitExit(10), 0);

    for (const char* name : {"/tool.png", "/tool.ray"}) {
      std::vector<std::string> args = {posFile, "-o", dir + name};
      args.insert(args.end(), c.renderArgs.begin(), c.renderArgs.end());
      const render_test::Run run = render_test::runRender(args);
      ASSERT_EQ(run.status, 0) << run.err;
    }

    // Both are llvmpipe on this machine, through GLX in one and EGL in the
    // other, so the pictures agree to the byte; the golden tolerance covers
    // llvmpipe builds that shade a little apart.
    const e2e::Image programImage = render_test::loadPng(dir + "/program.png");
    const e2e::Image toolImage = render_test::loadPng(dir + "/tool.png");
    EXPECT_EQ(render_test::compareImages(programImage, toolImage, dir + "/difference.png"), "")
        << "files in " << dir;
    EXPECT_EQ(e2e::fractionDiffering(programImage, toolImage, 0), 0.0) << "files in " << dir;
    EXPECT_TRUE(readFile(dir + "/program.ray") == readFile(dir + "/tool.ray"))
        << "files in " << dir;
    if (::testing::Test::HasFailure()) scratchDir.keep();
  }
}

}  // namespace
