// The built quorin-render run as a user runs it: reference pictures, the
// same bytes on every run, walk frames, and every way it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/render/render_support.h"
#include "tests/support/hostile_exports.h"
#include "tests/support/hostile_position_files.h"
#include "tests/support/odd_targets.h"

namespace {

using render_test::dataPath;
using render_test::listDir;
using render_test::loadPng;
using render_test::readFile;
using render_test::runRender;

std::string outputDir() {
  const std::string dir = QUORIN_RENDER_OUTPUT;
  mkdir(dir.c_str(), 0755);
  return dir;
}

// Reference pictures in tests/render/golden. To accept new ones after a
// deliberate change of the drawing (see golden/README.md):
//   QUORIN_UPDATE_GOLDEN=1 ctest --test-dir BUILD -R RenderGolden
struct GoldenCase {
  const char* name;  // golden/<name>.png
  std::vector<std::string> args;
};

const GoldenCase kGoldenCases[] = {
    {"startup", {}},
    {"jump", {dataPath("poses/jump.pos")}},
    {"hug", {dataPath("poses/hug.pos")}},
    {"walk-20", {"--walk", "20"}},
    {"wireframe-poor", {"--mode", "wireframe", "--detail", "poor"}},
};

TEST(RenderGolden, PosesMatchTheReferencePictures) {
  const bool update = std::getenv("QUORIN_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(c.name);
    const std::string out = outputDir() + "/" + c.name + ".png";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    const render_test::Run run = runRender(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::string golden = dataPath("golden/") + c.name + ".png";
    if (update) {
      const std::string bytes = readFile(out);
      std::FILE* f = std::fopen(golden.c_str(), "wb");
      ASSERT_TRUE(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) << golden;
      std::fclose(f);
      continue;
    }
    const std::string diff = outputDir() + "/" + c.name + "-diff.png";
    std::remove(diff.c_str());  // a difference image from an earlier failure
    const std::string mismatch = render_test::compareImages(loadPng(golden), loadPng(out), diff);
    EXPECT_EQ(mismatch, "") << "output " << out << ", reference " << golden;
  }
}

// PNG, JPEG and ray scene alike: nothing in a file depends on the run.
TEST(RenderTool, SamePoseGivesTheSameBytesOnEveryRun) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  for (const char* name : {"a.png", "a.jpg", "a.ray"}) {
    SCOPED_TRACE(name);
    std::string first;
    for (int run = 0; run < 2; ++run) {
      const std::string out = dir + "/" + std::to_string(run) + name;
      const render_test::Run r = runRender({dataPath("poses/hug.pos"), "--walk", "3", "-o", out});
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string bytes = readFile(out);
      ASSERT_FALSE(bytes.empty());
      if (run == 0)
        first = bytes;
      else
        EXPECT_TRUE(bytes == first);
    }
  }
}

TEST(RenderTool, FormatsSizeAndQualityReachTheFile) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  ASSERT_EQ(runRender({"--size", "64x48", "-o", dir + "/small.png"}).status, 0);
  const e2e::Image small = loadPng(dir + "/small.png");
  EXPECT_EQ(small.width, 64);
  EXPECT_EQ(small.height, 48);

  ASSERT_EQ(runRender({"-o", dir + "/q95.JPEG"}).status, 0);
  ASSERT_EQ(runRender({"--quality", "20", "-o", dir + "/q20.jpg"}).status, 0);
  const std::string q95 = readFile(dir + "/q95.JPEG");
  const std::string q20 = readFile(dir + "/q20.jpg");
  ASSERT_GT(q95.size(), 3u);
  EXPECT_EQ(q95.substr(0, 3), "\xFF\xD8\xFF");  // a JPEG whatever the letter case of its name
  EXPECT_LT(q20.size(), q95.size());

  const render_test::Run ray = runRender({"-o", dir + "/scene.ray"});
  ASSERT_EQ(ray.status, 0) << ray.err;
  EXPECT_EQ(ray.err, "Warning: Ray file may render differently.\n");
  EXPECT_EQ(readFile(dir + "/scene.ray").rfind("QXT-raytracer 1.0\n\ncamera {\n", 0), 0u);
}

// Frame i of --frames is the single picture after WALK + i ticks, and the
// walk repeats after 124 ticks.
TEST(RenderTool, FramesAreConsecutiveWalkTicks) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const render_test::Run frames =
      runRender({"--walk", "1", "--frames", "3", "-o", dir + "/w-%02d.png"});
  ASSERT_EQ(frames.status, 0) << frames.err;
  EXPECT_EQ(frames.err, "");  // no progress when standard error is not a terminal
  EXPECT_EQ(listDir(dir), (std::vector<std::string>{"w-00.png", "w-01.png", "w-02.png"}));

  ASSERT_EQ(runRender({"--walk", "3", "-o", dir + "/walk3.png"}).status, 0);
  ASSERT_EQ(runRender({"--walk", "125", "-o", dir + "/walk125.png"}).status, 0);
  EXPECT_TRUE(readFile(dir + "/w-02.png") == readFile(dir + "/walk3.png"));
  EXPECT_TRUE(readFile(dir + "/w-00.png") == readFile(dir + "/walk125.png"));
  EXPECT_FALSE(readFile(dir + "/w-00.png") == readFile(dir + "/w-01.png"));

  // Jobs sharing the walk each step through the frames of the others; a
  // pending jump and hug pose are applied as in one run.
  const std::string one = dir + "/one", shared = dir + "/shared";
  mkdir(one.c_str(), 0755);
  mkdir(shared.c_str(), 0755);
  const std::vector<std::string> pose = {"--set", "16=15", "--set", "15=40", "--walk", "2",
                                         "--frames", "5"};
  std::vector<std::string> whole = pose, jobs = pose;
  whole.insert(whole.end(), {"-o", one + "/w-%d.png"});
  jobs.insert(jobs.end(), {"--jobs", "2", "-o", shared + "/w-%d.png"});
  ASSERT_EQ(runRender(whole).status, 0);
  const render_test::Run run = runRender(jobs);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(listDir(shared), listDir(one));
  for (const std::string& name : listDir(one))
    EXPECT_TRUE(readFile(one + "/" + name) == readFile(shared + "/" + name)) << name;
}

// The walk into one file counts its ticks on a terminal (script(1) gives the
// tool one) and says nothing when standard error is not one.
TEST(RenderTool, WalkIntoOneFileCountsItsTicksOnATerminalOnly) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string walk = scratchDir.path() + "/walk.glb";
  const render_test::Run plain = runRender({"--walk", "1", "--frames", "3", "-o", walk});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  int status = -1;
  const std::string terminal =
      render_test::runOnTerminal({"--walk", "1", "--frames", "3", "-o", walk}, status);
  EXPECT_EQ(status, 0) << terminal;
  EXPECT_EQ(terminal.rfind("quorin-render: 3 ticks to write\r\n", 0), 0) << terminal;
  EXPECT_NE(terminal.find("\rquorin-render: tick 1 of 3"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\rquorin-render: tick 3 of 3\r\n"), std::string::npos) << terminal;
}

// --set and --camera give the pose a position file holding the same values
// gives; a saved pose opens and saves again to the same bytes, and draws the
// same frame (no jump is applied again).
TEST(RenderTool, SetAndCameraEqualTheSamePoseFromAFile) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const std::string partial = dir + "/partial.pos";
  scratch::writeFile(partial,
                     "0.5 2.5 -25 0 1 2.5 -3\n"
                     "3 4.5\n0 -0.3\n16 12\n");
  for (const char* ending : {".ray", ".pos"}) {
    SCOPED_TRACE(ending);
    ASSERT_EQ(runRender({partial, "-o", dir + "/file" + ending}).status, 0);
    const render_test::Run set =
        runRender({"--set", "Height=4.5", "--set", "X Position=-0.3", "--set", "16=12", "--camera",
                   "0.5,2.5,-25,1,2.5,-3", "-o", dir + "/set" + ending});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(readFile(dir + "/set" + ending), readFile(dir + "/file" + ending));
  }
  // The jump lifted the figure once: 12/30 of twice the height.
  const std::string saved = readFile(dir + "/file.pos");
  EXPECT_NE(saved.find("\n1 3.600000\n"), std::string::npos) << saved;

  // Save, open, save: the same bytes, and the same frame as the pose made.
  ASSERT_EQ(runRender({dir + "/file.pos", "-o", dir + "/again.pos"}).status, 0);
  EXPECT_EQ(readFile(dir + "/again.pos"), saved);
  ASSERT_EQ(runRender({dir + "/file.pos", "-o", dir + "/again.ray"}).status, 0);
  EXPECT_EQ(readFile(dir + "/again.ray"), readFile(dir + "/file.ray"));
}

// --mirror swaps the sides after the file and --set: the pose's values
// trade places, X Position turns, and at a camera on the figure's axis the
// figure's outline is the old one flipped but for the hands (one shape on
// both arms).
TEST(RenderTool, MirrorSwapsTheSidesAfterTheSettings) {
  scratch::Dir scratchDir("quorin-render-mirror-test");
  const std::string& dir = scratchDir.path();
  const std::string pose = dir + "/pose.pos";
  scratch::writeFile(pose,
                     "0 0 -30 0 0 -3.5 0\n"
                     "5 40\n6 -20\n7 90\n8 -10\n9 60\n10 10\n11 70\n12 -80\n13 -20\n");
  const render_test::Run run =
      runRender({pose, "--set", "0=0.7", "--mirror", "-o", dir + "/mirrored.pos"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string mirrored = readFile(dir + "/mirrored.pos");
  for (const char* line :
       {"\n0 -0.700000\n", "\n5 -10.000000\n", "\n6 60.000000\n", "\n7 10.000000\n",
        "\n8 40.000000\n", "\n9 -20.000000\n", "\n10 90.000000\n", "\n11 -20.000000\n",
        "\n12 0.000000\n", "\n13 70.000000\n", "\n14 -80.000000\n"})
    EXPECT_NE(mirrored.find(line), std::string::npos) << line << " in\n" << mirrored;

  ASSERT_EQ(runRender({pose, "-o", dir + "/pose.png"}).status, 0);
  ASSERT_EQ(runRender({pose, "--mirror", "-o", dir + "/mirrored.png"}).status, 0);
  const e2e::Image a = loadPng(dir + "/pose.png"), b = loadPng(dir + "/mirrored.png");
  ASSERT_EQ(a.width, b.width);
  // The lights are not symmetric, so the shading is not either: the figure's outline is.
  int differing = 0, figure = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t *p = a.at(x, y), *q = b.at(a.width - 1 - x, y);
      const bool here = p[0] + p[1] + p[2] > 0, there = q[0] + q[1] + q[2] > 0;
      figure += here;
      differing += here != there;
    }
  EXPECT_GT(figure, 5000);
  EXPECT_LT(differing, figure / 100) << "of " << figure << " pixels of the figure";
}

// Mesh files by their ending; frames into one .glb are one animated file.
TEST(RenderTool, MeshFilesByTheirEnding) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> files;
  } cases[] = {
      {{"-o", dir + "/f.glb"}, {"f.glb"}},
      {{"-o", dir + "/f.obj"}, {"f.mtl", "f.obj"}},
      {{"--frames", "2", "-o", dir + "/w-%d.glb"}, {"w-0.glb", "w-1.glb"}},
      {{"--frames", "3", "-o", dir + "/walk.glb"}, {"walk.glb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const render_test::Run run = runRender(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(listDir(dir), c.files);
    for (const std::string& name : listDir(dir)) std::remove((dir + "/" + name).c_str());
  }
}

TEST(RenderTool, HelpGoesToStandardOutput) {
  const render_test::Run run = runRender({"-o", "x.bmp", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: quorin-render [POSFILE | ANIM.anim] -o OUT", 0), 0u);
  EXPECT_NE(run.out.find("Position files are plain text."), std::string::npos);
  EXPECT_NE(run.out.find("ANIM.anim is an animation file"), std::string::npos);
  EXPECT_EQ(run.err, "");
  const render_test::Run version = runRender({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "quorin-render 1.0\n");
}

// Each refusal: one line on standard error, its status, and no file left in
// the output folder (neither the output nor a temporary one).
TEST(RenderTool, ErrorsSayWhatFailedAndWriteNothing) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const std::string garbage = dir + "/garbage.pos";
  scratch::writeFile(garbage, "this is not a pose\n");
  const std::string out = dir + "/out.png";
  const std::string missingDir = dir + "/no-such-folder/out.png";
  const std::string warning = "Warning: Ray file may render differently.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--bogus", "-o", out}, 2, "quorin-render: unknown option '--bogus' (see --help)\n"},
      {{}, 2, "quorin-render: no output file given (-o OUT)\n"},
      {{"-o"}, 2, "quorin-render: option '-o' needs a value\n"},
      {{"-o", dir + "/out.bmp"},
       2,
       "quorin-render: cannot tell the format of '" + dir +
           "/out.bmp': use a name ending in .png, .jpg, .jpeg, .ray, .glb, .obj, .pos or .html, "
           "or for an animation .mp4, .webm or .gif\n"},
      {{"--size", "0x296", "-o", out},
       2,
       "quorin-render: --size wants WIDTHxHEIGHT in pixels, such as 640x480, not '0x296'\n"},
      {{"--mode", "shiny", "-o", out},
       2,
       "quorin-render: --mode wants normal, flat or wireframe, not 'shiny'\n"},
      {{"--frames", "3", "-o", out},
       2,
       "quorin-render: --frames wants an output pattern with one %d, such as walk-%04d.png, not '" +
           out + "'\n"},
      {{"a.pos", "b.pos", "-o", out},
       2,
       "quorin-render: more than one position file given ('a.pos' and 'b.pos')\n"},
      {{dir + "/missing.pos", "-o", out},
       1,
       "quorin-render: cannot read position file '" + dir +
           "/missing.pos': No such file or directory\n"},
      {{garbage, "-o", out},
       1,
       "quorin-render: cannot read position file '" + garbage +
           "': not a position file: it does not start with seven camera numbers\n"},
      {{"-o", missingDir},
       1,
       "quorin-render: cannot write '" + missingDir + "': No such file or directory\n"},
      {{"-o", dir + "/no-such-folder/out.glb"},
       1,
       "quorin-render: cannot write '" + dir +
           "/no-such-folder/out.glb': No such file or directory\n"},
      {{"-o", dir + "/no-such-folder/out.obj"},
       1,
       "quorin-render: cannot write '" + dir +
           "/no-such-folder/out.obj': No such file or directory\n"},
      {{"--frames", "2", "-o", dir + "/no-such-folder/walk.glb"},
       1,
       "quorin-render: cannot write '" + dir +
           "/no-such-folder/walk.glb': No such file or directory\n"},
      {{"-o", dir + "/no-such-folder/out.ray"},
       1,
       warning + "quorin-render: cannot write '" + dir +
           "/no-such-folder/out.ray': No such file or directory\n"},
      {{"--size", "5000x5000", "-o", out},
       1,
       "quorin-render: no off-screen OpenGL context: size 5000x5000 is outside the renderer's "
       "range "
       "1x1 to 4096x4096\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("quorin-render" + line);
    const render_test::Run run = runRender(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(listDir(dir), std::vector<std::string>{"garbage.pos"});
  }
}

// The OBJ and its material file aimed where they could lose a file or name
// each other wrongly: the message names the file that failed, status 1,
// and every old file stays byte for byte, with no temporary file left.
TEST(RenderTool, HostileExportsLoseNothing) {
  scratch::Dir scratchDir("quorin-render-test");
  for (const HostileExport& c : makeHostileExports(scratchDir.path())) {
    if (c.chooserOnly) continue;
    SCOPED_TRACE(c.what);
    const DirSnapshot before = snapshotDir(c.dir);
    render_test::RunLimits limits;
    limits.ordinaryUser = c.ordinaryUser;
    const render_test::Run run = runRender({"--detail", "poor", "-o", c.target}, limits);
    if (c.failed.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "quorin-render: cannot write '" + c.failed + "': " + c.reason + "\n");
    }
    expectExportOutcome(c, before);
  }
}

// Hostile position files: refused in time (the FIFO too, under the
// watchdog) with the reason, status 1, and no output.
TEST(RenderTool, HostilePositionFilesAreRefusedInTime) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const std::vector<HostilePositionFile> cases = makeHostilePositionFiles(dir);
  const std::vector<std::string> before = listDir(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    render_test::RunLimits limits;
    limits.timeoutSeconds = 30;
    const render_test::Run run = runRender({c.path, "-o", dir + "/out.ray"}, limits);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quorin-render: cannot read position file '" + c.path + "': " + c.reason + "\n");
    EXPECT_EQ(listDir(dir), before);
  }
}

// Odd targets for every format: a FIFO and a device through a link are
// refused and stay what they are; a 250-byte name and a dangling link are
// written, the link's file created and the link kept.
TEST(RenderTool, OddSaveTargets) {
  const std::string warning = "Warning: Ray file may render differently.\n";
  for (const char* ending : {".png", ".jpg", ".ray"}) {
    SCOPED_TRACE(ending);
    const bool ray = std::string(ending) == ".ray";
    scratch::Dir scratchDir("quorin-render-test");
    const std::string& dir = scratchDir.path();
    const OddTargets odd(dir, ending);
    ASSERT_TRUE(odd.made());
    for (const auto& c : odd.targets()) {
      SCOPED_TRACE(c.path.substr(dir.size()));
      render_test::RunLimits limits;
      limits.timeoutSeconds = 60;
      const render_test::Run run = runRender({"-o", c.path}, limits);
      EXPECT_FALSE(run.timedOut);
      EXPECT_EQ(run.status, c.refused ? 1 : 0);
      EXPECT_EQ(run.err, (ray ? warning : "") + (c.refused ? "quorin-render: cannot write '" +
                                                                 c.path + "': not a regular file\n"
                                                           : ""));
      if (!c.refused) {
        EXPECT_GT(readFile(c.written).size(), 100u);
      }
    }
    odd.expectKept();
  }
}

// Under a file size limit with SIGXFSZ at its default: each format fails
// with its message and status 1, the old file intact and nothing left over.
TEST(RenderTool, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  const std::string warning = "Warning: Ray file may render differently.\n";
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  for (const char* name : {"keep.png", "keep.jpg", "keep.ray"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    scratch::writeFile(path, "precious");
    render_test::RunLimits limits;
    limits.fileSizeLimit = 512;
    const render_test::Run run = runRender({"-o", path}, limits);
    EXPECT_EQ(run.status, 1) << "a signal would give -1";
    EXPECT_EQ(run.err, (std::string(name) == "keep.ray" ? warning : "") +
                           "quorin-render: cannot write '" + path + "': File too large\n");
    EXPECT_EQ(readFile(path), "precious");
    EXPECT_EQ(listDir(dir), std::vector<std::string>{name});
    std::remove(path.c_str());
  }
}

}  // namespace

namespace {

// A pixel of image box-filtered over factor x factor pixels, rounded.
e2e::Image boxDown(const e2e::Image& big, int factor) {
  e2e::Image out;
  out.width = big.width / factor;
  out.height = big.height / factor;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < factor; ++j)
          for (int i = 0; i < factor; ++i) sum += big.at(x * factor + i, y * factor + j)[c];
        out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3 + c] =
            static_cast<std::uint8_t>((sum + factor * factor / 2) / (factor * factor));
      }
  return out;
}

// --samples N smooths the edges as a frame of N times the pixels scaled
// down would; 1 is the frame without it.
TEST(RenderTool, SmoothEdgesAreTheLargerFrameScaledDown) {
  scratch::Dir scratchDir("quorin-render-test");
  const std::string& dir = scratchDir.path();
  const std::string tool = "'" + render_test::renderPath() + "' --camera 0.2,3.1415927,-38,0,-1.5,0 ";
  std::string command = tool + "-o " + dir + "/plain.png & " + tool + "--samples 1 -o " + dir +
                        "/one.png & ";
  for (const auto& [samples, size] : {std::pair{4, "160x120"}, {16, "320x240"}, {1, "80x60"}})
    command += tool + "--size 80x60 --samples " + std::to_string(samples) + " -o " + dir +
               "/s" + std::to_string(samples) + ".png & " + tool + "--size " + size + " -o " +
               dir + "/big" + std::to_string(samples) + ".png & ";
  ASSERT_EQ(e2e::run(command + "wait"), 0);
  EXPECT_TRUE(readFile(dir + "/plain.png") == readFile(dir + "/one.png"));
  const e2e::Image plain = loadPng(dir + "/s1.png");
  for (int samples : {4, 16}) {
    SCOPED_TRACE(samples);
    const e2e::Image smooth = loadPng(dir + "/s" + std::to_string(samples) + ".png");
    const e2e::Image big = loadPng(dir + "/big" + std::to_string(samples) + ".png");
    const e2e::Image down = boxDown(big, samples == 4 ? 2 : 4);
    ASSERT_EQ(smooth.width, 80);
    ASSERT_EQ(down.width, 80);
    double error = 0, edges = 0;
    for (std::size_t i = 0; i < smooth.rgb.size(); ++i) {
      error += std::abs(smooth.rgb[i] - down.rgb[i]);
      edges += std::abs(smooth.rgb[i] - plain.rgb[i]);
    }
    std::printf("%d samples: %.3f levels from the scaled-down frame, %.3f from the plain one\n",
                samples, error / smooth.rgb.size(), edges / smooth.rgb.size());
    EXPECT_LT(error / smooth.rgb.size(), 1.0);
    EXPECT_GT(edges, 3 * error);
  }
}

}  // namespace
