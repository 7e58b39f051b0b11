// File / Save Raytracer File in the built program, through the real chooser.

#include <gtest/gtest.h>

#include <string>

#include "tests/draw/ray_text.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;

// Header and the start-up camera (elevation 0.2, azimuth pi in single
// precision, dolly -20); the two lights of the view follow.
const char kHeaderCamera[] =
    "QXT-raytracer 1.0\n"
    "\n"
    "camera {\n"
    "\tposition = (0.000002, 3.973387, 19.601332);\n"
    "\tlook_at = (0.000000, 0.000000, 0.000000);\n"
    "\taspectratio = 1\n"
    "\tfov = 30; }\n"
    "\n";

using scratch::readFile;

class RayE2e : public ::testing::Test {
 protected:
  scratch::Dir scratchDir{"quorin-ray-e2e"};
  const std::string& dir = scratchDir.path();
};

TEST_F(RayE2e, SaveRaytracerFileWritesTheStartUpScene) {
  Program p;
  ASSERT_TRUE(p.started()) << p.standardError();

  // A cancelled chooser writes and prints nothing.
  ASSERT_TRUE(p.menu("File/Save Raytracer File"));
  const e2e::WindowId chooser = p.findWindow("Save RAY File");
  ASSERT_NE(chooser, 0u);
  p.key(chooser, "Escape");
  EXPECT_TRUE(p.waitWindowGone("Save RAY File"));
  EXPECT_EQ(p.standardError(), "");

  const std::string path = dir + "/start.ray";
  ASSERT_TRUE(p.menu("File/Save Raytracer File"));
  ASSERT_TRUE(p.answerFileChooser("Save RAY File", path));
  ASSERT_TRUE(e2e::waitForFile(path));
  const std::string text = readFile(path);
  const std::string start = std::string(kHeaderCamera) + kRayLightBlocks;
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(p.standardError(), kRayWarning);
  EXPECT_TRUE(p.running());

  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(10), 0) << p.standardError();
}

}  // namespace
