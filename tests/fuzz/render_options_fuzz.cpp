// libFuzzer target for quorin-render's command line. The input is split at
// its NUL bytes into the arguments, as the kernel hands them over. Besides
// memory errors it checks that a line the parser accepts keeps every value
// within the limits --help documents, that its output's format is the one
// the name's ending tells, and that a frame pattern names every int of the
// whole range with one finite name, distinct names for distinct frames,
// that an animation file's line is one of the kinds it may be; and that a
// refused line says why.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/render_options.h"
#include "common/controls.h"
#include "common/export_formats.h"
#include "files/position_reader.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool withinLimit(double v) { return std::fabs(v) <= kPositionValueLimit; }

// The frame names of a pattern the parser took: each index gets one name,
// no longer than the pattern with its widest conversion, with no NUL in it,
// and two indexes never share a name (frame 5 must not overwrite frame 3).
void checkFramePattern(const std::string& pattern, int index) {
  const int indexes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, 9, 10, INT_MAX - 1, INT_MAX, index};
  // Width at most two digits, and an int at most 11 characters (sign and 10).
  const std::size_t longest = pattern.size() + 99 + 11;
  std::vector<std::string> names;
  for (int i : indexes) {
    const std::string name = frameFileName(pattern, i);
    require(!name.empty() && name.size() <= longest);
    require(name.find('\0') == std::string::npos);
    require(frameFileName(pattern, i) == name);
    names.push_back(name);
  }
  for (std::size_t a = 0; a < names.size(); ++a)
    for (std::size_t b = 0; b < a; ++b)
      require((indexes[a] == indexes[b]) == (names[a] == names[b]));
}

void checkAccepted(const RenderOptions& o, int index) {
  if (o.help || o.version) return;
  require(!o.output.empty());
  if (o.video) {
    // A video, a GIF or an animated web page, as the ending tells.
    const ExportFormat* animated = formatNamed(ExportCommand::Animation, o.output);
    require(animated && animated->id == o.format);
  } else {
    OutputFormat format;
    require(outputFormatOf(o.output, format) && format == o.format);
  }
  require(o.quality >= 1 && o.quality <= 100);
  require(o.width >= 1 && o.width <= (1 << 20) && o.height >= 1 && o.height <= (1 << 20));
  require(o.walk >= 0 && o.walk <= 1000000000);
  require(o.frames >= 0 && o.frames <= 1000000);
  for (const ControlSetting& s : o.settings) {
    require(s.index >= 0 && s.index < ControlIndexCount);
    require(withinLimit(s.value));
  }
  if (o.camera) {
    const CameraSetting& c = *o.camera;
    for (float v : {c.elevation, c.azimuth, c.dolly, c.x, c.y, c.z}) require(withinLimit(v));
  }
  require(o.walkCycle == (o.frames > 0 && o.format == OutputFormat::Glb &&
                          o.output.find('%') == std::string::npos));
  if (o.frames > 0 && !o.walkCycle && !o.video) {
    require(isFramePattern(o.output));
    checkFramePattern(o.output, index);
  }

  // An animation file: one instant, one animated .glb, one video (GIF, web
  // page), or a file a tick (one shard of them) into a pattern.
  require(o.shardIndex >= 0 && o.shardIndex < o.shardCount && o.shardCount <= 1000000);
  // Jobs only ever share the files of a pattern.
  require(o.jobs >= 0 && o.jobs <= 1024);
  if (o.jobs != 1)
    require(o.shardCount == 1 && !o.timeMs && !o.walkCycle && !o.animatedGlb && !o.video &&
            o.turntable == 0 && isFramePattern(o.output));
  if (o.timeMs) require(*o.timeMs >= 0 && *o.timeMs <= 1000000000);
  if (o.animationFile.empty()) {
    require(!o.timeMs && o.shardCount == 1 && !o.animatedGlb);
    return;
  }
  require(isAnimationFileName(o.animationFile) && o.positionFile.empty());
  require(o.walk == 0 && o.frames == 0 && o.settings.empty());
  if (o.timeMs) {
    require(o.shardCount == 1 && !o.animatedGlb && !o.video);
  } else if (o.video) {
    require(o.shardCount == 1 && !o.animatedGlb);
  } else if (o.animatedGlb) {
    require(o.format == OutputFormat::Glb && o.shardCount == 1 &&
            o.output.find('%') == std::string::npos);
  } else {
    require(isFramePattern(o.output));
    checkFramePattern(o.output, index);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arguments: the input split at NUL bytes, after the program's name.
  std::vector<std::string> args = {"quorin-render"};
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      if (i > start || i < size)
        args.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
      start = i + 1;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  // A frame index from the input's first bytes, for the patterns.
  int index = 0;
  if (size > 0) std::memcpy(&index, data, size < sizeof index ? size : sizeof index);

  RenderOptions options;
  std::string error;
  const bool accepted =
      parseRenderOptions(static_cast<int>(args.size()), argv.data(), options, error);
  if (accepted) {
    checkAccepted(options, index);
  } else {
    require(!error.empty() && error.back() != '\n');
  }

  // The same line parses the same way again: no state is kept between calls.
  RenderOptions again;
  std::string againError;
  require(parseRenderOptions(static_cast<int>(args.size()), argv.data(), again, againError) ==
          accepted);
  require(againError == error && again.output == options.output && again.frames == options.frames &&
          again.settings.size() == options.settings.size());

  // Any pattern on its own: the checker and the namer agree on the whole
  // int range.
  for (std::size_t i = 1; i < args.size(); ++i)
    if (isFramePattern(args[i])) checkFramePattern(args[i], index);
  return 0;
}
