#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/draw_options.h"
#include "common/export_formats.h"
#include "common/view_lens.h"
#include "files/mesh_options.h"

// The command line of quorin-render, as plain data, parsed without touching
// the toolkit or GL so that every rule can be tested directly.

// --set NAME=VALUE: a control by index and its value, read as a position
// file's value is (double precision, within kPositionValueLimit).
struct ControlSetting {
  int index;
  double value;
};

// --camera ELEVATION,AZIMUTH,DOLLY,X,Y,Z: the camera's parameters as the
// first line of a position file gives them (twist is left alone).
struct CameraSetting {
  float elevation, azimuth, dolly, x, y, z;
};

struct RenderOptions {
  std::string positionFile;  // empty: the start-up pose
  std::string output;        // the file to write; with frames > 0 a pattern with one %d
  OutputFormat format = OutputFormat::Png;  // of a still frame: never WalkCycle
  int quality = 95;  // JPEG quality, 1 to 100
  int width = kViewWidth;  // the interactive view's size
  int height = kViewHeight;
  DrawMode drawMode = DrawMode::Normal;
  Quality detail = Quality::Medium;      // the program's start-up quality
  // --detail game sets mesh.game and draws at Poor; the flags of a .glb
  // (--character-only, --humanoid-names, --compress, --join) the rest.
  MeshOptions mesh;
  int walk = 0;                          // walk ticks before the first frame
  int frames = 0;                        // 0: one file; N: N frames, one walk tick apart
  std::vector<ControlSetting> settings;  // in command-line order, after the file
  std::optional<CameraSetting> camera;   // after the file and the settings
  bool mirror = false;                   // --mirror: left and right swapped, after the settings
  bool walkCycle = false;                // frames > 0 into one animated .glb (no pattern in output)
  // An animation file (the file's name ends in .anim) instead of a position
  // file: without timeMs, every tick into the output pattern, or all of them
  // into one animated .glb (animatedGlb).
  std::string animationFile;
  std::optional<int> timeMs;  // --time SECONDS: that one instant, in milliseconds
  bool animatedGlb = false;
  // The output is one video or GIF of all the frames (an Animation row of
  // common/export_formats.h): the walk's --frames, an animation file's ticks.
  bool video = false;
  // --turntable SECONDS: frames of one turn of the camera round the pose, one
  // a tick (common/turntable.h); 0 for none.
  int turntable = 0;
  int samples = 1;  // --samples N: each drawn frame's samples a pixel (1, 2, 4, 8 or 16)
  int shardIndex = 0;  // --shard I/N: only the ticks t with t % shardCount == shardIndex
  int shardCount = 1;
  // --jobs N: N processes share the ticks of a frame pattern, each writing
  // the frames of one shard; 0 is one a core.
  int jobs = 1;
  // Of jobs sharing the frames, only the first shows progress on a terminal.
  bool showsProgress = true;
  bool help = false;                     // --help: print renderUsage() and do nothing else
  bool version = false;                  // --version: print renderVersion() and do nothing else
};

// Exit status of a command line the tool refuses; a failure while rendering
// or writing exits with 1.
constexpr int kUsageExitStatus = 2;

// Parses argv[1..argc-1]. False with a one-line message (no program name, no
// line end) when the line is not valid; options is then unspecified. With
// --help or --version anywhere the rest is not checked.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error);

// The format of a still frame told by the name's ending, in any letter case
// (common/export_formats.h); false for any other ending.
bool outputFormatOf(const std::string& name, OutputFormat& format);

// True when pattern holds exactly one integer conversion (%d, %05d, %i, %u,
// with flags and a width) and otherwise only %% escapes.
bool isFramePattern(const std::string& pattern);
// True when a file name ends in .anim (any letter case): an animation file.
bool isAnimationFileName(const std::string& name);
// The name of frame index; pattern must satisfy isFramePattern.
std::string frameFileName(const std::string& pattern, int index);

// The --help text, ending with a line end.
const char* renderUsage();
// The --version line, ending with a line end.
const char* renderVersion();

// A control of the character by its list name ("Jump Animation") or its
// index ("16"); false for anything else.
bool controlByName(const std::string& name, int& index);
