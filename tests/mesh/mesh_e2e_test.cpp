// The built program's mesh and turning exports, worked through its menus
// and real choosers: ctrl+e exports the frame, Animate/Export Walk Cycle one
// loop (as glTF and as video), Animate/Export Turntable one turn of the
// camera, and the figure on screen stays where it stood.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/mesh/mesh_support.h"
#include "tests/render/render_support.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;
using e2e::waitForFile;

TEST(MeshE2e, ShortcutExportsTheFrameAndTheWalkLoopLeavesTheFigureAsItStood) {
  scratch::Dir dir;
  Program p({}, dir.path());
  ASSERT_TRUE(p.started());
  const e2e::Image before = p.grabSettled(p.modelWindow());

  // A bare name gets the first filter's ending.
  p.key(p.mainWindow(), "ctrl+e");
  ASSERT_TRUE(p.answerFileChooser("Export Mesh As", dir.file("figure")));
  ASSERT_TRUE(waitForFile(dir.file("figure.glb")));
  tinygltf::Model frame;
  std::string error;
  ASSERT_TRUE(mesh_test::loadGlb(dir.file("figure.glb"), frame, error)) << error;
  EXPECT_TRUE(frame.animations.empty());
  bool head = false;
  for (const tinygltf::Node& n : frame.nodes) head = head || (n.name == "head" && n.mesh >= 0);
  EXPECT_TRUE(head);

  ASSERT_TRUE(p.menu("Animate/Export Walk Cycle"));
  ASSERT_TRUE(p.answerFileChooser("Export Walk Cycle As", dir.file("walk")));
  // One loop of drawing and recording takes a while under llvmpipe.
  ASSERT_TRUE(waitForFile(dir.file("walk.glb"), 60));
  tinygltf::Model walk;
  ASSERT_TRUE(mesh_test::loadGlb(dir.file("walk.glb"), walk, error)) << error;
  ASSERT_EQ(walk.animations.size(), 1u);
  const std::vector<float> times =
      mesh_test::readFloats(walk, walk.animations[0].samplers.at(0).input);
  ASSERT_EQ(times.size(), 125u);
  EXPECT_NEAR(times.back(), 3.1, 1e-6);

  // The file is in place before the command restores the pose and redraws.
  EXPECT_EQ(e2e::fractionDiffering(before, p.grabMatching(p.modelWindow(), before)), 0.0);

  // Again, over the file: a progress window whose bar moves; Cancel keeps
  // the old file and the figure as it stood.
  const std::string oldWalk = scratch::readFile(dir.file("walk.glb"));
  ASSERT_TRUE(p.menu("Animate/Export Walk Cycle"));
  ASSERT_TRUE(p.answerFileChooser("Export Walk Cycle As", dir.file("walk.glb")));
  ASSERT_TRUE(p.answerUntitled("Return")) << "Replace walk.glb?";
  const e2e::WindowId progress = p.findWindow("Export Walk Cycle", 30);
  ASSERT_NE(progress, 0u);
  const e2e::Image bar = p.grab(progress);
  EXPECT_GT(e2e::fractionDiffering(p.grabChanged(progress, bar, 8, 0.001, 30), bar, 8), 0.001);
  p.click(progress, 1, 265, 61);  // Cancel
  ASSERT_TRUE(p.waitWindowGone("Export Walk Cycle", 30));
  EXPECT_TRUE(scratch::readFile(dir.file("walk.glb")) == oldWalk);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"figure.glb", "walk.glb"}));
  EXPECT_EQ(e2e::fractionDiffering(before, p.grabMatching(p.modelWindow(), before)), 0.0);

  // The loop as a video: its 124 frames, 3.1 s, the size made even.
  ASSERT_TRUE(p.menu("Animate/Export Walk Cycle"));
  ASSERT_TRUE(p.answerFileChooser("Export Walk Cycle As", dir.file("walk.mp4")));
  ASSERT_TRUE(waitForFile(dir.file("walk.mp4"), 60));
  std::string probed;
  if (std::FILE* pipe = popen(("ffprobe -v error -count_frames -show_entries "
                               "stream=width,height,nb_read_frames:format=duration -of csv=p=0 '" +
                               dir.file("walk.mp4") + "'")
                                  .c_str(),
                              "r")) {
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) probed.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_EQ(probed, "340,296,124\n3.100000\n");
  EXPECT_EQ(e2e::fractionDiffering(before, p.grabMatching(p.modelWindow(), before)), 0.0);

  // A turntable of 0.1 s: the frames of quorin-render's turn of the same
  // pose and camera, and the camera back where it stood.
  ASSERT_TRUE(p.menu("Animate/Export Turntable"));
  ASSERT_TRUE(p.answerFileChooser("Export Turntable As", dir.file("turn")));
  ASSERT_TRUE(p.answerUntitled("ctrl+a BackSpace 0 period 1 Return"));
  ASSERT_TRUE(waitForFile(dir.file("turn-0003.png"), 30));
  EXPECT_EQ(e2e::fractionDiffering(before, p.grabMatching(p.modelWindow(), before)), 0.0);
  ASSERT_EQ(render_test::runRender(
                {"--turntable", "0.1", "-o", dir.file("tool-%d.png")})
                .status,
            0);
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(e2e::fractionDiffering(render_test::loadPng(dir.file("turn-000" + n + ".png")),
                                     render_test::loadPng(dir.file("tool-" + n + ".png")), 0),
              0.0)
        << k;
  }
  EXPECT_FALSE(waitForFile(dir.file("turn-0004.png"), 0.1));

  // Smooth edges: the saved frame takes 8 samples a pixel, the screen none.
  ASSERT_TRUE(p.menu("View/Smooth Edges in Saved Frames"));
  ASSERT_TRUE(p.menu("File/Save Image File"));
  ASSERT_TRUE(p.answerFileChooser("Save Frame As", dir.file("smooth.png")));
  ASSERT_TRUE(waitForFile(dir.file("smooth.png")));
  ASSERT_EQ(render_test::runRender({"--samples", "8", "-o", dir.file("tool-smooth.png")}).status,
            0);
  EXPECT_EQ(e2e::fractionDiffering(render_test::loadPng(dir.file("smooth.png")),
                                   render_test::loadPng(dir.file("tool-smooth.png")), 0),
            0.0);
  EXPECT_GT(e2e::fractionDiffering(render_test::loadPng(dir.file("smooth.png")),
                                   render_test::loadPng(dir.file("tool-0.png")), 0),
            0.0);
  EXPECT_EQ(e2e::fractionDiffering(before, p.grab(p.modelWindow())), 0.0);

  // The figure as a web page: quorin-render's page of the same pose.
  p.key(p.mainWindow(), "ctrl+e");
  ASSERT_TRUE(p.answerFileChooser("Export Mesh As", dir.file("figure.html")));
  ASSERT_TRUE(waitForFile(dir.file("figure.html"), 30));
  ASSERT_EQ(render_test::runRender({"-o", dir.file("tool.html")}).status, 0);
  EXPECT_TRUE(scratch::readFile(dir.file("figure.html")) == scratch::readFile(dir.file("tool.html")));
  ASSERT_TRUE(p.menu("File/Exit"));
  EXPECT_EQ(p.waitExit(), 0) << p.standardError();
}

}  // namespace
