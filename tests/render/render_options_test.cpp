// The command line of quorin-render, parsed as plain data.

#include "app/render_options.h"

#include <gtest/gtest.h>

#include "common/controls.h"
#include "tests/support/comma_locale.h"

#include <string>
#include <vector>

namespace {

// Puts a program name in slot 0, where argv has it, so a test lists only what a user would type.
// args is taken by value, so the insertion works on a copy and the constant case tables below stay
// as they are. No null pointer follows the last argument: the parser has to go by the count alone.
bool parse(std::vector<const char*> args, RenderOptions& options, std::string& error) {
  args.insert(args.begin(), "quorin-render");
  return parseRenderOptions(static_cast<int>(args.size()), args.data(), options, error);
}

// Only -o is given, because a line without an output is refused (see the 'p.pos' row of
// RefusesWithOneLine). The Png format therefore comes from the name's ending, while the other
// values checked here are what the parser leaves when an option is absent.
TEST(RenderOptions, DefaultsAreTheProgramsStartUpView) {
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(parse({"-o", "out.png"}, o, error)) << error;
  EXPECT_EQ(o.positionFile, "");
  EXPECT_EQ(o.output, "out.png");
  EXPECT_EQ(o.format, OutputFormat::Png);
  EXPECT_EQ(o.width, 340);
  EXPECT_EQ(o.height, 296);
  EXPECT_EQ(o.drawMode, DrawMode::Normal);
  EXPECT_EQ(o.detail, Quality::Medium);
  EXPECT_EQ(o.quality, 95);
  EXPECT_EQ(o.walk, 0);
  // 0 means that --frames was not given. The option itself takes 1 to 1000000, so this value
  // cannot come from the command line.
  EXPECT_EQ(o.frames, 0);
  EXPECT_FALSE(o.help);
}

TEST(RenderOptions, EveryOptionInBothSpellings) {
  // Both spellings run against one set of expectations, so they cannot drift apart. The position
  // file stands first in one list and last in the other, which also shows that its place among the
  // options does not matter.
  for (const bool inlineValues : {false, true}) {
    SCOPED_TRACE(inlineValues ? "--name=value" : "--name value");
    const std::vector<const char*> args =
        inlineValues
            ? std::vector<const char*>{"pose.pos",         "--output=f-%03d.jpg", "--quality=40",
                                       "--size=1920x1080", "--mode=wireframe",    "--detail=poor",
                                       "--walk=7",         "--frames=124",        "--samples=8"}
            : std::vector<const char*>{"--output", "f-%03d.jpg", "--quality", "40",
                                       "--size",   "1920x1080",  "--mode",    "wireframe",
                                       "--detail", "poor",       "--walk",    "7",
                                       "--frames", "124",        "--samples", "8",
                                       "pose.pos"};
    // A fresh object for each pass, so that values from the first spelling cannot satisfy the
    // checks of the second.
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse(args, o, error)) << error;
    EXPECT_EQ(o.positionFile, "pose.pos");
    EXPECT_EQ(o.output, "f-%03d.jpg");
    EXPECT_EQ(o.format, OutputFormat::Jpeg);
    // Quality, size, mode, detail, walk, frames and format all differ from the results in the
    // defaults test (40 against 95, 1920x1080 against 340x296), so an option that is accepted but
    // dropped fails here. Keep that difference when changing the values above.
    EXPECT_EQ(o.quality, 40);
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_EQ(o.drawMode, DrawMode::Wireframe);
    EXPECT_EQ(o.detail, Quality::Poor);
    EXPECT_EQ(o.walk, 7);
    EXPECT_EQ(o.frames, 124);
    EXPECT_EQ(o.samples, 8);
  }
}

// The mesh file's shape: --detail game draws at poor, and the .glb flags
// are refused for any other file.
TEST(RenderOptions, MeshFlagsShapeAGlbOnly) {
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(parse({"-o", "a.glb", "--detail", "game", "--character-only", "--humanoid-names",
                     "--compress", "--join"},
                    o, error))
      << error;
  // "game" sets two fields: the drawing detail becomes Poor and mesh.game is turned on. There is
  // no separate Quality value to look for.
  EXPECT_EQ(o.detail, Quality::Poor);
  EXPECT_TRUE(o.mesh.game && o.mesh.characterOnly && o.mesh.humanoidNames && o.mesh.compress &&
              o.mesh.join);
  // --detail game is accepted for an .obj, unlike the four flags tried in the loop below.
  ASSERT_TRUE(parse({"-o", "a.obj", "--detail=game"}, o, error)) << error;
  EXPECT_TRUE(o.mesh.game);
  // The same object held join = true after the first parse, so false here also shows that a parse
  // starts from cleared options instead of adding to what the caller passed in.
  EXPECT_FALSE(o.mesh.join);
  // One flag at a time, so that each has to be refused on its own account. Only a part of the
  // message is compared, which leaves its beginning free to name the flag.
  for (const char* flag : {"--character-only", "--humanoid-names", "--compress", "--join"}) {
    EXPECT_FALSE(parse({"-o", "a.obj", flag}, o, error)) << flag;
    EXPECT_NE(error.find("shape a .glb file"), std::string::npos) << error;
  }
}

TEST(RenderOptions, NamesAndEndingsMapToTheirValues) {
  // One row gives a whole command line and the three values it must produce. Rows that leave out
  // --mode or --detail expect the defaults, Normal and Medium.
  struct Case {
    std::vector<const char*> args;
    DrawMode drawMode;
    Quality detail;
    OutputFormat format;
  };
  // The endings .PNG, .Ray and .GLB are in mixed or upper case on purpose: the format is found
  // whatever the letter case. Option values are stricter, as RefusesWithOneLine rejects the mode
  // 'Normal'.
  const Case cases[] = {
      {{"--mode", "normal", "--detail", "high", "-o", "a.PNG"},
       DrawMode::Normal,
       Quality::High,
       OutputFormat::Png},
      {{"--mode", "flat", "--detail", "medium", "-o", "a.jpeg"},
       DrawMode::FlatShaded,
       Quality::Medium,
       OutputFormat::Jpeg},
      {{"--mode", "wireframe", "--detail", "low", "-o", "a.Ray"},
       DrawMode::Wireframe,
       Quality::Low,
       OutputFormat::Ray},
      // "--" ends the options: a position file may start with a dash.
      {{"-o", "a.jpg", "--", "-odd.pos"}, DrawMode::Normal, Quality::Medium, OutputFormat::Jpeg},
      {{"-o", "figure.GLB"}, DrawMode::Normal, Quality::Medium, OutputFormat::Glb},
      {{"-o", "figure.obj"}, DrawMode::Normal, Quality::Medium, OutputFormat::Obj},
  };
  for (const Case& c : cases) {
    // Labels a failure with the second argument, which is the mode in the first three rows and the
    // output or its neighbour in the others. Each row therefore needs at least two arguments.
    SCOPED_TRACE(c.args[1]);
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_EQ(o.drawMode, c.drawMode);
    EXPECT_EQ(o.detail, c.detail);
    EXPECT_EQ(o.format, c.format);
  }
}

// Frames into one .glb without a pattern are one animated file; with a
// pattern, one file per tick.
TEST(RenderOptions, FramesIntoAGlbWithoutAPatternAreOneWalkCycle) {
  // The rows vary one condition at a time. walkCycle needs both --frames and a .glb name without a
  // pattern; adding %03d or dropping --frames turns it off. A null frames stands for leaving the
  // option out.
  const struct {
    const char* output;
    const char* frames;
    bool walkCycle;
  } cases[] = {
      {"walk.glb", "124", true}, {"walk-%03d.glb", "124", false}, {"walk.glb", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    RenderOptions o;
    std::string error;
    std::vector<const char*> args = {"-o", c.output};
    // The null has to be caught here, since it would otherwise travel to the parser as an
    // argument.
    if (c.frames) args.insert(args.end(), {"--frames", c.frames});
    ASSERT_TRUE(parse(args, o, error)) << error;
    EXPECT_EQ(o.walkCycle, c.walkCycle);
  }
}

// A video's name holds every frame of the walk or of an animation file,
// whatever its letter case and even with a % in it.
TEST(RenderOptions, VideoNamesTakeTheWholeAnimation) {
  // A video name is not held to the pattern rule: '100%.WEBM' passes with --frames, while 'f%.glb'
  // is refused in RefusesWithOneLine. The sources of frames tried are the walk, an animation file
  // and a turntable round a pose.
  const struct {
    std::vector<const char*> args;
    OutputFormat format;
  } cases[] = {
      {{"--frames", "12", "-o", "walk.mp4"}, OutputFormat::Mp4},
      {{"--frames", "12", "-o", "100%.WEBM"}, OutputFormat::WebM},
      {{"a.anim", "-o", "a.gif"}, OutputFormat::Gif},
      {{"p.pos", "--turntable", "4", "-o", "t.gif"}, OutputFormat::Gif},
      {{"a.anim", "-o", "a.html"}, OutputFormat::AnimatedWebPage},
      {{"--frames", "3", "-o", "walk.HTML"}, OutputFormat::AnimatedWebPage},
  };
  for (const auto& c : cases) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    EXPECT_TRUE(o.video);
    // For .html the ending does not settle the format alone. With frames to show it is
    // AnimatedWebPage, and without them, as in the next loop, it is WebPage.
    EXPECT_EQ(o.format, c.format);
    // video, walkCycle and animatedGlb each describe one file that holds many frames, and a video
    // line must set only the first of them.
    EXPECT_FALSE(o.walkCycle || o.animatedGlb);
  }
  // A web page without an animation shows the pose, as does one instant.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"-o", "p.html"}, {"a.anim", "--time", "1", "-o", "p.html"}}) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse(args, o, error)) << error;
    // --time picks one instant out of a.anim, which leaves a single pose, so even an animation
    // file gives no video here.
    EXPECT_FALSE(o.video);
    EXPECT_EQ(o.format, OutputFormat::WebPage);
  }
  // A turntable's frames, one a tick.
  for (const auto& [seconds, frames] : {std::pair{"4", 160}, {"0.1", 4}, {"0.02", 1}}) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--turntable", seconds, "-o", "t-%d.png"}, o, error)) << error;
    // The counts come from 40 frames a second: 4 s gives 160 and 0.1 s gives 4. 0.02 s is 0.8 of a
    // frame and still gives one, whereas 0.01 s, 0.4 of a frame, is refused in RefusesWithOneLine.
    EXPECT_EQ(o.turntable, frames) << seconds;
  }
}

// An animation file by its ending: an instant, a pattern of ticks (one
// shard of them), or one animated .glb.
TEST(RenderOptions, AnimationLines) {
  const struct {
    std::vector<const char*> args;
    // In this table a timeMs of -1 stands for no --time, which works because the option refuses
    // negative numbers. Shard 0 of 1 is the whole animation, both as the default and when written
    // out as 0/1.
    int timeMs, shardIndex, shardCount;
    bool animatedGlb;
  } cases[] = {
      {{"walk.ANIM", "-o", "f-%04d.png"}, -1, 0, 1, false},
      {{"a.anim", "-o", "f-%04d.pos", "--shard", "3/4"}, -1, 3, 4, false},
      {{"a.anim", "--shard=0/1", "-o", "out.glb"}, -1, 0, 1, true},
      {{"a.anim", "-o", "f-%d.glb"}, -1, 0, 1, false},
      {{"a.anim", "--time", "0.5", "-o", "x.png"}, 500, 0, 1, false},
      {{"a.anim", "--time=1.0004", "-o", "x.glb"}, 1000, 0, 1, false},
      {{"a.anim", "--time", "0.0015", "-o", "x.pos"}, 2, 0, 1, false},
  };
  for (const auto& c : cases) {
    // The std::string in the middle makes this a string concatenation; two bare pointers cannot be
    // added. Index 2 means that each row needs at least three arguments.
    SCOPED_TRACE(c.args[0] + std::string(" ") + c.args[2]);
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    // The ending decides which field receives the file name, again whatever its letter case:
    // walk.ANIM goes to animationFile and leaves positionFile empty.
    EXPECT_EQ(o.positionFile, "");
    EXPECT_EQ(o.animationFile, c.args[0]);
    // Seconds become whole milliseconds, rounded to the nearest: 0.5 gives 500, 1.0004 gives 1000
    // (from 1000.4) and 0.0015 gives 2 (from 1.5).
    EXPECT_EQ(o.timeMs.value_or(-1), c.timeMs);
    EXPECT_EQ(o.shardIndex, c.shardIndex);
    EXPECT_EQ(o.shardCount, c.shardCount);
    // True only for a .glb name with neither a pattern nor --time. 'f-%d.glb' is one file a tick,
    // and 'x.glb' with --time holds a single instant.
    EXPECT_EQ(o.animatedGlb, c.animatedGlb);
  }
}

// Each case breaks a valid line in one way.
TEST(RenderOptions, RefusesWithOneLine) {
  struct Case {
    std::vector<const char*> args;
    std::string error;
  };
  // The highest index is computed from ControlIndexCount, so adding a control changes the expected
  // text along with the accepted range. The offending argument is appended in each row.
  const std::string kSetWants = "--set wants NAME=VALUE with a control's name or index (0 to " +
                                std::to_string(ControlIndexCount - 1) +
                                ") and a number from -1000000 to 1000000, not ";
  // An index one past the last control's.
  const std::string beyond = std::to_string(ControlIndexCount) + "=4";
  // Points into beyond, which must stay alive and unchanged until the loop has run, because the
  // rows store bare pointers and not copies.
  const char* const kBeyond = beyond.c_str();
  // Many rows sit just outside a limit: quality 0 and 101, shard 4/4, --set 1000001. Others show
  // that the whole value must be used up ('9x', '640x480x2') and that a number too large for an
  // int is refused, not wrapped (99999999999). After '-o a.pos', both 'b.pos' and 'c.png' count as
  // position files, since a bare argument is never taken as the output. '--jobs 0' is within its
  // own range, yet it is refused for walk.glb because that is one file.
  const Case cases[] = {
      {{"-o", "a.png", "--verbose"}, "unknown option '--verbose' (see --help)"},
      {{"a.anim", "--mirror", "-o", "f-%04d.png"},
       "--mirror mirrors a pose; an animation file's keys set every control"},
      {{"-o", "a.png", "-x"}, "unknown option '-x' (see --help)"},
      {{"-o", "a.png", "--size"}, "option '--size' needs a value"},
      {{"p.pos"}, "no output file given (-o OUT)"},
      {{"-o", ""}, "empty output file name"},
      {{"-o", "a.tga"},
       "cannot tell the format of 'a.tga': use a name ending in .png, .jpg, .jpeg, .ray, .glb, "
       ".obj, .pos or .html, or for an animation .mp4, .webm or .gif"},
      {{"-o", "png"},
       "cannot tell the format of 'png': use a name ending in .png, .jpg, .jpeg, .ray, .glb, .obj, "
       ".pos or .html, or for an animation .mp4, .webm or .gif"},
      {{"-o", "a.png", "--quality", "0"}, "--quality wants a whole number from 1 to 100, not '0'"},
      {{"-o", "a.png", "--quality", "101"},
       "--quality wants a whole number from 1 to 100, not '101'"},
      {{"-o", "a.png", "--quality", "9x"},
       "--quality wants a whole number from 1 to 100, not '9x'"},
      {{"-o", "a.png", "--size", "640"},
       "--size wants WIDTHxHEIGHT in pixels, such as 640x480, not '640'"},
      {{"-o", "a.png", "--size", "640x-4"},
       "--size wants WIDTHxHEIGHT in pixels, such as 640x480, not '640x-4'"},
      {{"-o", "a.png", "--size", "x480"},
       "--size wants WIDTHxHEIGHT in pixels, such as 640x480, not 'x480'"},
      {{"-o", "a.png", "--size", "640x480x2"},
       "--size wants WIDTHxHEIGHT in pixels, such as 640x480, not '640x480x2'"},
      {{"-o", "a.png", "--mode", "Normal"}, "--mode wants normal, flat or wireframe, not 'Normal'"},
      {{"-o", "a.png", "--detail", "ultra"},
       "--detail wants high, medium, low, poor or game, not 'ultra'"},
      {{"-o", "a.png", "--walk", "-1"}, "--walk wants a whole number of ticks, not '-1'"},
      {{"-o", "a.png", "--walk", "99999999999"},
       "--walk wants a whole number of ticks, not '99999999999'"},
      {{"-o", "f%d.png", "--frames", "0"},
       "--frames wants a whole number from 1 to 1000000, not '0'"},
      {{"-o", "f.png", "--frames", "2"},
       "--frames wants an output pattern with one %d, such as walk-%04d.png, not 'f.png'"},
      {{"-o", "f.obj", "--frames", "2"},
       "--frames wants an output pattern with one %d, such as walk-%04d.png, not 'f.obj'"},
      {{"-o", "f%.glb", "--frames", "2"},
       "--frames wants an output pattern with one %d, such as walk-%04d.png, not 'f%.glb'"},
      {{"-o", "a.pos", "b.pos", "c.png"},
       "more than one position file given ('b.pos' and 'c.png')"},
      {{"-o", "a.png", "--set", "Height"}, kSetWants + "'Height'"},
      {{"-o", "a.png", "--set", "height=4"}, kSetWants + "'height=4'"},
      {{"-o", "a.png", "--set", kBeyond}, kSetWants + "'" + beyond + "'"},
      {{"-o", "a.png", "--set", "Height=4x"}, kSetWants + "'Height=4x'"},
      {{"-o", "a.png", "--set", "Height=nan"}, kSetWants + "'Height=nan'"},
      {{"-o", "a.png", "--set", "Height=1000001"}, kSetWants + "'Height=1000001'"},
      {{"-o", "a.png", "--camera", "1,2,3,4,5"},
       "--camera wants six numbers ELEVATION,AZIMUTH,DOLLY,X,Y,Z from -1000000 to 1000000, not "
       "'1,2,3,4,5'"},
      {{"-o", "a.png", "--camera", "1,2,3,4,5,6,7"},
       "--camera wants six numbers ELEVATION,AZIMUTH,DOLLY,X,Y,Z from -1000000 to 1000000, not "
       "'1,2,3,4,5,6,7'"},
      {{"-o", "a.png", "--camera", "1,2,,4,5,6"},
       "--camera wants six numbers ELEVATION,AZIMUTH,DOLLY,X,Y,Z from -1000000 to 1000000, not "
       "'1,2,,4,5,6'"},
      {{"-o", "a.png", "--camera", "1,2,-3e6,4,5,6"},
       "--camera wants six numbers ELEVATION,AZIMUTH,DOLLY,X,Y,Z from -1000000 to 1000000, not "
       "'1,2,-3e6,4,5,6'"},
      {{"-o", "a.png", "--time", "1"}, "--time needs an animation file (NAME.anim)"},
      {{"-o", "f-%d.png", "--shard", "0/2"}, "--shard needs an animation file (NAME.anim)"},
      {{"a.anim", "-o", "a.png", "--time", "-1"},
       "--time wants a number of seconds from 0 to 1000000, not '-1'"},
      {{"a.anim", "-o", "a.png", "--time", "2e6"},
       "--time wants a number of seconds from 0 to 1000000, not '2e6'"},
      // The forms of the animation file's times: no hex, no '+'
      {{"a.anim", "-o", "a.png", "--time", "0x10"},
       "--time wants a number of seconds from 0 to 1000000, not '0x10'"},
      {{"a.anim", "-o", "a.png", "--time", "+1"},
       "--time wants a number of seconds from 0 to 1000000, not '+1'"},
      {{"a.anim", "-o", "f-%d.png", "--shard", "4/4"},
       "--shard wants I/N with 0 <= I < N, such as 0/4, not '4/4'"},
      {{"a.anim", "-o", "f-%d.png", "--shard", "1"},
       "--shard wants I/N with 0 <= I < N, such as 0/4, not '1'"},
      {{"a.anim", "-o", "f-%d.png", "--shard", "0/0"},
       "--shard wants I/N with 0 <= I < N, such as 0/4, not '0/0'"},
      {{"a.anim", "-o", "a.png"},
       "an animation file gives a file a tick: use an output pattern with one %d, such as "
       "frame-%04d.png, a .glb name for one animated file, or --time SECONDS for one instant, "
       "not 'a.png'"},
      {{"a.anim", "-o", "a.glb", "--shard", "1/2"},
       "--shard splits the ticks into files; 'a.glb' is one animated file"},
      {{"a.anim", "-o", "a.png", "--time", "1", "--shard", "1/2"},
       "--shard splits the ticks; --time is one instant"},
      {{"a.anim", "-o", "t-%d.png", "--time", "1"},
       "--time writes one file: give its name, not the pattern 't-%d.png'"},
      // Jobs share out the files of a pattern, and nothing else.
      {{"-o", "a.png", "--jobs", "2"},
       "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
       "frame-%04d.png) among processes; 'a.png' is one file"},
      {{"--frames", "4", "-o", "walk.glb", "--jobs", "0"},
       "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
       "frame-%04d.png) among processes; 'walk.glb' is one file"},
      {{"a.anim", "-o", "a.glb", "--jobs", "4"},
       "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
       "frame-%04d.png) among processes; 'a.glb' is one file"},
      {{"a.anim", "--time", "1", "-o", "a.png", "--jobs", "4"},
       "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
       "frame-%04d.png) among processes; 'a.png' is one file"},
      {{"--frames", "4", "-o", "walk.mp4", "--jobs", "2"},
       "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
       "frame-%04d.png) among processes; 'walk.mp4' is one file"},
      {{"--turntable", "1", "-o", "t-%d.png", "--jobs", "2"},
       "--jobs shares the frames of the walk or of an animation file, not of --turntable"},
      {{"a.anim", "-o", "f-%d.png", "--shard", "0/2", "--jobs", "2"},
       "--jobs shares out the ticks itself: drop --shard"},
      {{"a.anim", "-o", "f-%d.png", "--jobs", "-1"},
       "--jobs wants a number of processes from 0 (one a core) to 1024, not '-1'"},
      {{"a.anim", "-o", "f-%d.png", "--set", "3=4"},
       "--walk, --frames and --set do not go with an animation file: its keys set every control "
       "on every tick"},
      {{"a.anim", "-o", "f-%d.png", "--frames", "3"},
       "--walk, --frames and --set do not go with an animation file: its keys set every control "
       "on every tick"},
      {{"-o", "a.mp4"},
       "'a.mp4' holds an animation: give --frames N, --turntable SECONDS or an animation file "
       "(NAME.anim)"},
      {{"p.pos", "-o", "a.gif", "--walk", "3"},
       "'a.gif' holds an animation: give --frames N, --turntable SECONDS or an animation file "
       "(NAME.anim)"},
      {{"-o", "a.png", "--samples", "3"}, "--samples wants 1, 2, 4, 8 or 16, not '3'"},
      {{"-o", "a.png", "--samples", "32"}, "--samples wants 1, 2, 4, 8 or 16, not '32'"},
      {{"-o", "t-%d.png", "--turntable", "0.01"},
       "--turntable wants a number of seconds from 0.025 to 1000000, not '0.01'"},
      {{"-o", "t.png", "--turntable", "4"},
       "--turntable gives a frame a tick: use an output pattern with one %d, such as "
       "turn-%04d.png, or a name ending in .mp4, .webm or .gif, not 't.png'"},
      {{"-o", "t.mp4", "--turntable", "4", "--frames", "3"},
       "--frames walks the figure; --turntable holds the pose: give one"},
      {{"-o", "t.html", "--turntable", "4"},
       "a web page's camera is its viewer's: --turntable writes videos, GIFs or frames"},
      {{"a.anim", "-o", "t.mp4", "--turntable", "4"},
       "--turntable turns the camera round a pose, not an animation file"},
      {{"a.anim", "-o", "a.webm", "--time", "1"},
       "--time is one instant; 'a.webm' is one animated file"},
      {{"a.anim", "-o", "a.gif", "--shard", "0/2"},
       "--shard splits the ticks into files; 'a.gif' is one animated file"},
      {{"a.anim", "b.pos", "-o", "f-%d.png"},
       "more than one position file given ('a.anim' and 'b.pos')"},
  };
  // When a row breaks two rules, its text fixes which one is reported, so reordering checks in the
  // parser can change the results here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    RenderOptions o;
    std::string error;
    // EXPECT and not ASSERT, so one failing row does not hide the rows after it.
    EXPECT_FALSE(parse(c.args, o, error));
    // The whole message is compared. It carries neither the program's name nor a line end; the
    // tool's own tests see both added on standard error.
    EXPECT_EQ(error, c.error);
  }
}

TEST(RenderOptions, HelpWinsOverEverythingElse) {
  RenderOptions o;
  std::string error;
  // Two things would each refuse this line without -h: the unknown option, which even comes first,
  // and the missing output.
  ASSERT_TRUE(parse({"--bogus", "-h"}, o, error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(parse({"--help"}, o, error));
  EXPECT_TRUE(o.help);
}

// Controls by list name or index, in order; the camera's six numbers.
TEST(RenderOptions, SetAndCameraAfterTheFile) {
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(parse({"p.pos", "--set", "Jump Animation=12", "--set=3=4.5", "--set", "0=-0.1",
                     "--camera", "0.5,-2,-25,1,2.5,-3", "-o", "a.pos"},
                    o, error))
      << error;
  EXPECT_EQ(o.format, OutputFormat::Position);
  // Checked with ASSERT because the lines below index the list. The entries keep the order of the
  // command line, 0 coming last here, and are not sorted by control.
  ASSERT_EQ(o.settings.size(), 3u);
  EXPECT_EQ(o.settings[0].index, Jump);
  EXPECT_EQ(o.settings[0].value, 12.0);
  // From '--set=3=4.5': the first '=' ends the option's name and the second parts the control from
  // its value.
  EXPECT_EQ(o.settings[1].index, Height);
  EXPECT_EQ(o.settings[1].value, 4.5);
  EXPECT_EQ(o.settings[2].index, PosX);
  // -0.1 has no exact binary form, so a value that had passed through a float would differ from
  // this double. 12 and 4.5 are exact in both types and could not show it.
  EXPECT_EQ(o.settings[2].value, -0.1) << "a double, as a file's value";
  ASSERT_TRUE(o.camera.has_value());
  // The camera's fields are compared as floats, in the order elevation, azimuth, dolly, x, y, z.
  // The inputs are exact in binary, so plain equality holds.
  EXPECT_EQ(o.camera->elevation, 0.5f);
  EXPECT_EQ(o.camera->azimuth, -2.0f);
  EXPECT_EQ(o.camera->dolly, -25.0f);
  EXPECT_EQ(o.camera->z, -3.0f);

  // --bogus after --version does not make the line fail, just as help wins over it above.
  ASSERT_TRUE(parse({"-o", "a.png", "--version", "--bogus"}, o, error));
  EXPECT_TRUE(o.version);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // version number itself free.
  EXPECT_EQ(std::string(renderVersion()).rfind("quorin-render ", 0), 0u);
}

// The point stays a point whatever the user's locale, as in a position file.
using RenderOptionsCommaLocale = CommaLocaleTest;
// A reader that follows the C locale, as strtod does, would stop at the point of 4.5 when the
// locale's decimal sign is a comma. Both values checked have a fraction, so a number cut short
// there would show.
TEST_F(RenderOptionsCommaLocale, SetAndCameraReadAPoint) {
  RenderOptions o;
  std::string error;
  ASSERT_TRUE(
      parse({"--set", "3=4.5", "--camera", "0.5,-2,-25.5,1,2.5,-3", "-o", "a.pos"}, o, error))
      << error;
  EXPECT_EQ(o.settings.at(0).value, 4.5);
  EXPECT_EQ(o.camera->dolly, -25.5f);
  // A comma is not taken as a decimal sign even in this locale. In --camera it is what separates
  // the six numbers.
  EXPECT_FALSE(parse({"--set", "3=4,5", "-o", "a.pos"}, o, error));
}

TEST(RenderOptions, FramePatternsTakeExactlyOneInteger) {
  struct Case {
    const char* pattern;
    bool valid;
    const char* frame7;  // the name of frame 7 when valid
  };
  // Accepted are d, i or u with an optional 0 or - flag and a small width, plus %% for a plain
  // percent sign. Refused are no conversion or two, other types, a length (%ld), a precision
  // (%.3d), a width of 999 and a lone % at the end. In printf terms, %s and %n would take the
  // frame number for a pointer.
  const Case cases[] = {
      {"walk-%04d.png", true, "walk-0007.png"},
      {"%d.ray", true, "7.ray"},
      {"100%%-%3i.jpg", true, "100%-  7.jpg"},
      {"f%-3u.png", true, "f7  .png"},
      {"walk.png", false, nullptr},
      {"%d-%d.png", false, nullptr},
      {"%s.png", false, nullptr},
      {"%f.png", false, nullptr},
      {"%n.png", false, nullptr},
      {"%ld.png", false, nullptr},
      {"%.3d.png", false, nullptr},
      {"%999d.png", false, nullptr},
      {"frame%", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(isFramePattern(c.pattern), c.valid);
    if (c.valid) {
      // Names are built only from accepted patterns; refused rows have a null frame7. '%3i' pads 7
      // on the left with two blanks, '%-3u' on the right, and '%%' shrinks to one percent sign.
      EXPECT_EQ(frameFileName(c.pattern, 7), c.frame7);
    }
  }
}

}  // namespace
