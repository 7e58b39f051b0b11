/*
 * Turns the renderer's command line into one RenderOptions, and answers questions about control
 * names, output formats and numbered frame names. The arguments are read one by one, each valued
 * option by the function in its table row; rules that join several options wait until the whole
 * line is read, so options may come in any order. The output's name decides the format first,
 * because those later rules depend on it. A refusal puts its message in error and ends the parse
 * at once, leaving the options partly filled, so they are of use only after true.
 */
#include "app/render_options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <vector>

#include "common/c_locale.h"
#include "common/controls.h"
#include "common/file_names.h"
#include "common/info_options.h"
#include "common/number_text.h"
#include "common/turntable.h"
#include "files/position_reader.h"

namespace {

// Pairs a word typed on the command line with the value it selects; lookUp searches arrays of
// these.
template <typename T>
struct NamedValue {
  const char* name;
  T value;
};

const NamedValue<DrawMode> kModes[] = {{"normal", DrawMode::Normal},
                                       {"flat", DrawMode::FlatShaded},
                                       {"wireframe", DrawMode::Wireframe}};
// The word "game" is missing here on purpose of the lookup: the --detail reader handles it before
// it comes to this table.
const NamedValue<Quality> kDetails[] = {{"high", Quality::High},
                                        {"medium", Quality::Medium},
                                        {"low", Quality::Low},
                                        {"poor", Quality::Poor}};

// The match is exact, case included. N is deduced from the array, so a table can grow without a
// count to update. On no match value is untouched.
template <typename T, std::size_t N>
bool lookUp(const NamedValue<T> (&table)[N], const std::string& text, T& value) {
  for (const NamedValue<T>& entry : table) {
    if (text == entry.name) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

// A whole decimal number in [low, high]: no sign, no blanks, no trailing text.
bool parseCount(const std::string& text, long low, long high, int& value) {
  // strtol would skip leading blanks and take a sign, so demanding a digit first is what refuses "
  // 5", "+5" and "-5", as well as empty text.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  // strtol sets errno on overflow but does not clear it on success; a value left from an earlier
  // call would refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // "12x" leaves end at the x and is refused; a number too large for long is caught by errno,
  // before the range is considered.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  // The narrowing loses nothing as long as high fits an int; the largest bound passed in this file
  // is 1000000000.
  value = static_cast<int>(parsed);
  return true;
}

// Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2" for the
// height, which parseCount refuses. Each side runs from 1 to 1048576. The width may already be set
// when the height fails.
bool parseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return parseCount(text.substr(0, x), 1, 1 << 20, width) &&
         parseCount(text.substr(x + 1), 1, 1 << 20, height);
}

// A whole number in the C locale within what a position file may hold
// (kPositionValueLimit), so that --set and --camera give what a file's line
// would.
bool parseNumber(const std::string& text, double& value) {
  // strtod skips leading blanks, so they are refused here. Unlike parseCount, a sign is welcome.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  // strtod takes its decimal point from the locale; where that is a comma, "1.5" would stop at the
  // point and be refused.
  ScopedCLocale c;
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // The comparison is negated so that NaN, which compares false with everything, is refused along
  // with infinity and numbers past the limit. Text without a number, such as "abc", leaves end at
  // its start and fails the second test.
  if (errno == ERANGE || *end != '\0' || !(std::fabs(parsed) <= kPositionValueLimit)) return false;
  value = parsed;
  return true;
}

// Reads through the double version, so the limit is checked before rounding to float, and value
// stays untouched on failure.
bool parseNumber(const std::string& text, float& value) {
  double parsed = 0;
  if (!parseNumber(text, parsed)) return false;
  value = static_cast<float>(parsed);
  return true;
}

// Splits at the first equals sign: "Height=4" gives the control named Height and the value 4. The
// index may be set although the number then fails, so a caller must drop the setting on false.
bool parseSetting(const std::string& text, ControlSetting& setting) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  return controlByName(text.substr(0, equals), setting.index) &&
         parseNumber(text.substr(equals + 1), setting.value);
}

// I/N with 0 <= I < N.
bool parseShard(const std::string& text, int& index, int& count) {
  // Both numbers are parsed before they are compared, left to right: "0/4" passes, "4/4" fails
  // only at the last test, and "0/0" fails because the count starts at 1.
  const std::size_t slash = text.find('/');
  return slash != std::string::npos && parseCount(text.substr(0, slash), 0, 1000000, index) &&
         parseCount(text.substr(slash + 1), 1, 1000000, count) && index < count;
}

bool parseCamera(const std::string& text, CameraSetting& camera) {
  // The order of these pointers is the order of the numbers in the option's text; the usage text
  // and the error message state the same order.
  float* const fields[] = {&camera.elevation, &camera.azimuth, &camera.dolly,
                           &camera.x,         &camera.y,       &camera.z};
  std::size_t start = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t comma = text.find(',', start);
    // A comma must be absent after the sixth number and present after the others. Five numbers
    // fail at i = 4, where no comma follows; seven fail at i = 5, where one does.
    if ((comma == std::string::npos) != (i == 5)) return false;
    const std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!parseNumber(part, *fields[i])) return false;
    // After the sixth number comma is npos and this wraps to 0, but the loop ends before start is
    // used again.
    start = comma + 1;
  }
  return true;
}

// ".mp4, .webm or .gif": the endings only an animation has.
std::string videoEndingsText() {
  // The endings come from the format table, so the messages that quote them follow a change there.
  return exportFormat(OutputFormat::Mp4).ending() + ", " + exportFormat(OutputFormat::WebM).ending() +
         " or " + exportFormat(OutputFormat::Gif).ending();
}

// Returns false so that a check can refuse in one return statement, and a table reader can write
// "parse || fail", which touches error only when the parse failed.
bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// The rules of a line with an animation file, after the output's format is
// known: an instant (--time), every tick into a pattern, possibly one shard
// of them, or every tick into one animated .glb.
bool checkAnimationLine(RenderOptions& options, std::string& error) {
  if (options.mirror)
    return fail(error, "--mirror mirrors a pose; an animation file's keys set every control");
  if (options.turntable > 0)
    return fail(error, "--turntable turns the camera round a pose, not an animation file");
  // These test values, not whether the option was typed, so --walk 0 passes.
  if (options.walk > 0 || options.frames > 0 || !options.settings.empty())
    return fail(error,
                "--walk, --frames and --set do not go with an animation file: its keys "
                "set every control on every tick");
  if (options.video) {
    if (options.timeMs || options.shardCount > 1)
      return fail(error, std::string(options.timeMs ? "--time is one instant" : "--shard splits the ticks into files") +
                             "; '" + options.output + "' is one animated file");
    return true;
  }
  const bool pattern = isFramePattern(options.output);
  // timeMs is tested for being set, not for its value, since 0 is a proper instant: the first
  // moment of the animation.
  if (options.timeMs) {
    if (options.shardCount > 1)
      return fail(error, "--shard splits the ticks; --time is one instant");
    if (pattern)
      return fail(error, "--time writes one file: give its name, not the pattern '" +
                             options.output + "'");
    return true;
  }
  // Only a name with no percent sign becomes one animated file. A name such as "a%s.glb" is
  // neither that nor a pattern, so it is refused below instead of being taken literally.
  options.animatedGlb = options.format == OutputFormat::Glb && !pattern &&
                        options.output.find('%') == std::string::npos;
  // This check has to follow the assignment above, since a .glb pattern may be sharded while a
  // single .glb may not.
  if (options.animatedGlb && options.shardCount > 1)
    return fail(error, "--shard splits the ticks into files; '" + options.output +
                           "' is one animated file");
  if (!options.animatedGlb && !pattern)
    return fail(error,
                "an animation file gives a file a tick: use an output pattern with one %d, "
                "such as frame-%04d.png, a .glb name for one animated file, or --time "
                "SECONDS for one instant, not '" +
                    options.output + "'");
  return true;
}

// An option that takes a value: its names and what reads the value into
// the options, false with error set when the value is not valid.
struct ValuedOption {
  const char* name;
  const char* alias;  // "" for none
  // A plain function pointer is enough because the table's lambdas capture nothing; a reader gets
  // all it needs through its parameters.
  bool (*read)(const std::string& value, RenderOptions& options, std::string& error);
};

// A new option that takes a value needs only a row here, plus its line in the usage text; rules
// that involve other options belong after the argument loop, where the whole line is known.
const ValuedOption kValuedOptions[] = {
    {"--output", "-o",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // An empty output later means that -o was not given, so an empty name is refused here, with
       // a message of its own.
       if (value.empty()) return fail(error, "empty output file name");
       o.output = value;
       return true;
     }},
    {"--quality", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return parseCount(value, 1, 100, o.quality) ||
              fail(error, "--quality wants a whole number from 1 to 100, not '" + value + "'");
     }},
    {"--size", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return parseSize(value, o.width, o.height) ||
              fail(error,
                   "--size wants WIDTHxHEIGHT in pixels, such as 640x480, not '" + value + "'");
     }},
    {"--mode", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return lookUp(kModes, value, o.drawMode) ||
              fail(error, "--mode wants normal, flat or wireframe, not '" + value + "'");
     }},
    {"--detail", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // Assigned both ways, so a later --detail high on the same line undoes an earlier --detail
       // game.
       o.mesh.game = value == "game";
       if (o.mesh.game) {
         o.detail = Quality::Poor;  // what the game level simplifies further
         return true;
       }
       return lookUp(kDetails, value, o.detail) ||
              fail(error, "--detail wants high, medium, low, poor or game, not '" + value + "'");
     }},
    {"--walk", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return parseCount(value, 0, 1000000000, o.walk) ||
              fail(error, "--walk wants a whole number of ticks, not '" + value + "'");
     }},
    {"--frames", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return parseCount(value, 1, 1000000, o.frames) ||
              fail(error, "--frames wants a whole number from 1 to 1000000, not '" + value + "'");
     }},
    {"--set", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // parseSetting may fill the index and then fail, so it works on a local that joins the list
       // only when complete.
       ControlSetting setting{};
       if (!parseSetting(value, setting))
         return fail(error, "--set wants NAME=VALUE with a control's name or index (0 to " +
                                std::to_string(ControlIndexCount - 1) +
                                ") and a number from -1000000 to 1000000, not '" + value + "'");
       // Repeats add up instead of replacing one another; render applies them in this order, so
       // the later of two settings for one control comes last.
       o.settings.push_back(setting);
       return true;
     }},
    {"--camera", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // parseCamera writes each field as it reads it; the local keeps a refused value from
       // leaving a half-set camera in the options.
       CameraSetting camera{};
       if (!parseCamera(value, camera))
         return fail(error,
                     "--camera wants six numbers ELEVATION,AZIMUTH,DOLLY,X,Y,Z from -1000000 to "
                     "1000000, not '" +
                         value + "'");
       o.camera = camera;
       return true;
     }},
    {"--time", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // The forms of an animation file's key times, so hex is refused.
       double seconds = 0;
       // The range test is negated so that NaN is refused too.
       if (!parseDecimal(value, seconds) || !(seconds >= 0 && seconds <= 1e6))
         return fail(error,
                     "--time wants a number of seconds from 0 to 1000000, not '" + value + "'");
       // At most 1000000 seconds become 1000000000 ms, which fits an int. Rounding, not
       // truncating, keeps a product that falls just under a whole number from losing a
       // millisecond.
       o.timeMs = static_cast<int>(std::lround(seconds * 1000));
       return true;
     }},
    {"--turntable", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       double seconds = 0;
       if (parseNumber(value, seconds)) o.turntable = turntableFrames(seconds);
       return o.turntable > 0 ||
              fail(error, "--turntable wants a number of seconds from 0.025 to 1000000, not '" +
                              value + "'");
     }},
    {"--samples", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // parseCount must run first, as it sets the number that is tested. A power of two shares no
       // bit with the number below it: 8 & 7 is 0 and passes, 12 & 11 is 8 and is refused.
       return (parseCount(value, 1, 16, o.samples) && (o.samples & (o.samples - 1)) == 0) ||
              fail(error, "--samples wants 1, 2, 4, 8 or 16, not '" + value + "'");
     }},
    {"--shard", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       return parseShard(value, o.shardIndex, o.shardCount) ||
              fail(error, "--shard wants I/N with 0 <= I < N, such as 0/4, not '" + value + "'");
     }},
    {"--jobs", "",
     [](const std::string& value, RenderOptions& o, std::string& error) {
       // 0 is stored as it is; render replaces it by the number of usable cores. Until then it
       // counts as a shared run, so checkJobs applies its rules to it.
       return parseCount(value, 0, 1024, o.jobs) ||
              fail(error, "--jobs wants a number of processes from 0 (one a core) to 1024, not '" +
                              value + "'");
     }},
};

// Jobs share out the files of a pattern; one file cannot be shared.
bool checkJobs(const RenderOptions& options, std::string& error) {
  // A single process shares nothing, so it goes with every kind of output.
  if (options.jobs == 1) return true;
  // render gives each job a shard index and count of its own, which would overwrite the ones given
  // here.
  if (options.shardCount > 1) return fail(error, "--jobs shares out the ticks itself: drop --shard");
  if (options.turntable > 0)
    return fail(error, "--jobs shares the frames of the walk or of an animation file, not of "
                       "--turntable");
  // Reads walkCycle and animatedGlb, which the callers work out from the output's name, so this
  // check must run after they are set.
  const bool pattern = isFramePattern(options.output) && !options.timeMs && !options.walkCycle &&
                       !options.animatedGlb &&
                       (options.frames > 0 || !options.animationFile.empty());
  if (!pattern)
    return fail(error,
                "--jobs shares the frames of an output pattern (--frames N or ANIM.anim with "
                "frame-%04d.png) among processes; '" +
                    options.output + "' is one file");
  return true;
}

}  // namespace

// format keeps its old value when no still format matches the name.
bool outputFormatOf(const std::string& name, OutputFormat& format) {
  const ExportFormat* named = stillFormatNamed(name);
  if (named) format = named->id;
  return named != nullptr;
}

// The ending alone decides whether a file argument is read as keyed animation or as a position
// file; its content is not looked at here.
bool isAnimationFileName(const std::string& name) { return endsWithNoCase(name, ".anim"); }

// Names are tried first, exact in case, and a number only when none matches, so "Height" and "3"
// both give index 3.
bool controlByName(const std::string& name, int& index) {
  const ControlSpec* specs = characterControls();
  for (int i = 0; i < ControlIndexCount; ++i) {
    if (name == specs[i].name) {
      index = i;
      return true;
    }
  }
  // Only an index that exists in the control table passes, so callers can use the result without a
  // range check of their own.
  return parseCount(name, 0, ControlIndexCount - 1, index);
}

// Guards the text that frameFileName hands to snprintf as a format: it must consume exactly one
// int. In "walk-%04d.png" the 0 is taken as a flag, the 4 as the width and the d as the
// conversion, giving a count of one.
bool isFramePattern(const std::string& pattern) {
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    ++i;
    // "%%" prints a percent sign and takes no argument, so "100%%-%d" still counts one conversion.
    if (i < pattern.size() && pattern[i] == '%') continue;
    while (i < pattern.size() && std::strchr("-0+ #", pattern[i])) ++i;
    // The flag loop has already taken leading zeros, so %04d has one digit here, while %123d has
    // three and is refused. A precision, a star or a length letter is refused as well, because
    // only d, i or u may follow the width.
    std::size_t digits = 0;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])))
      ++i, ++digits;
    // A width beyond two digits only pads; it also keeps names short enough.
    if (digits > 2 || i >= pattern.size() || !std::strchr("diu", pattern[i])) return false;
    ++conversions;
  }
  // With no conversion every frame would get the same name; with two, snprintf would read an
  // argument that is not passed.
  return conversions == 1;
}

std::string frameFileName(const std::string& pattern, int index) {
  // The pattern was checked by isFramePattern, so it takes exactly one int.
  const int length = std::snprintf(nullptr, 0, pattern.c_str(), index);
  // The first call only measures; the extra byte is for the terminating null that the second one
  // writes. "frame-%04d.png" with 7 gives "frame-0007.png": 14 characters in a buffer of 15.
  std::vector<char> name(static_cast<std::size_t>(length) + 1);
  std::snprintf(name.data(), name.size(), pattern.c_str(), index);
  return std::string(name.data(), static_cast<std::size_t>(length));
}

namespace {

// The flags that shape a .glb, null for any other argument.
bool* meshFlag(const std::string& arg, MeshOptions& mesh) {
  // Returns the field's address so that the caller does the setting. Only the bare word matches:
  // "--join=1" falls through to the valued options and is refused as unknown.
  if (arg == "--character-only") return &mesh.characterOnly;
  if (arg == "--humanoid-names") return &mesh.humanoidNames;
  if (arg == "--compress") return &mesh.compress;
  if (arg == "--join") return &mesh.join;
  return nullptr;
}

}  // namespace

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error) {
  // Starts from the defaults, so nothing from an earlier use of the same object survives.
  options = RenderOptions();
  // A request for help or the version ends the parse successfully before the other arguments are
  // looked at, so it needs no output name.
  const InfoOption info = findInfoOption(argc, argv);
  if (info != InfoOption::None) {
    options.help = info == InfoOption::Help;
    options.version = info == InfoOption::Version;
    return true;
  }

  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];

    // Position file
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      // A line takes one input, either a pose or an animation; whichever is already set is the one
      // named in the refusal.
      const std::string& given =
          options.positionFile.empty() ? options.animationFile : options.positionFile;
      if (!given.empty())
        return fail(error, "more than one position file given ('" + given + "' and '" + arg + "')");
      if (isAnimationFileName(arg)) {
        options.animationFile = arg;
        continue;
      }
      // An empty positionFile means the start-up pose, so an empty argument must not be stored as
      // if it were a name.
      if (arg.empty()) return fail(error, "empty position file name");
      options.positionFile = arg;
      continue;
    }
    // From here on, names that begin with a dash are taken as files, a second "--" included.
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "--mirror") {
      options.mirror = true;
      continue;
    }

    if (bool* flag = meshFlag(arg, options.mesh)) {
      *flag = true;
      continue;
    }

    // Option with a value, as "--name value" or "--name=value"
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    const std::size_t equals = arg.find('=');
    // Only the long form takes an inline value, so "-o=x" is unknown. Splitting at the first
    // equals sign keeps the rest whole: "--set=Height=4" gives "--set" and "Height=4".
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    const ValuedOption* option = nullptr;
    // The empty alias of most rows can match nothing, since name begins with a dash by this point.
    for (const ValuedOption& o : kValuedOptions)
      if (name == o.name || name == o.alias) option = &o;
    if (!option) return fail(error, "unknown option '" + arg + "' (see --help)");
    if (!inlineValue) {
      if (i + 1 >= argc) return fail(error, "option '" + name + "' needs a value");
      // The next argument is taken whatever it looks like, so --camera can be followed by a list
      // that begins with a negative number.
      value = argv[++i];
    }
    if (!option->read(value, options, error)) return false;
  }

  // Whole-line rules
  if (options.output.empty()) return fail(error, "no output file given (-o OUT)");
  // Animated formats are looked up first; the still ones are tried only if this finds nothing or
  // its result is dropped below.
  const ExportFormat* animated = formatNamed(ExportCommand::Animation, options.output);
  // A web page holds an animation when there is one, else the posed figure.
  const bool animating = options.frames > 0 || options.turntable > 0 ||
                         (!options.animationFile.empty() && !options.timeMs);
  // Only the web page has a still form to fall back on. An .mp4 with nothing to animate stays
  // animated here and is refused further down, with a message saying what to add.
  if (animated && animated->id == OutputFormat::AnimatedWebPage && !animating) animated = nullptr;
  if (animated) {
    options.format = animated->id;
    options.video = true;
  } else if (!outputFormatOf(options.output, options.format)) {
    return fail(error, "cannot tell the format of '" + options.output + "': use a name ending in " +
                           stillEndingsText() + ", or for an animation " + videoEndingsText());
  }
  const MeshOptions& mesh = options.mesh;
  // The game level is left out of this test because --detail game also sets the drawing detail to
  // Poor, which applies to pictures as well.
  if ((mesh.characterOnly || mesh.humanoidNames || mesh.compress || mesh.join) &&
      options.format != OutputFormat::Glb)
    return fail(error,
                "--character-only, --humanoid-names, --compress and --join shape a .glb file, "
                "not '" + options.output + "'");
  // The order matters: checkAnimationLine sets animatedGlb, which checkJobs then reads.
  if (!options.animationFile.empty())
    return checkAnimationLine(options, error) && checkJobs(options, error);
  // "--shard 0/1" is the whole work and passes even without an animation file.
  if (options.timeMs || options.shardCount > 1)
    return fail(error, std::string(options.timeMs ? "--time" : "--shard") +
                           " needs an animation file (NAME.anim)");
  if (options.turntable > 0) {
    if (options.format == OutputFormat::AnimatedWebPage)
      return fail(error, "a web page's camera is its viewer's: --turntable writes videos, GIFs "
                         "or frames");
    if (options.frames > 0)
      return fail(error, "--frames walks the figure; --turntable holds the pose: give one");
    if (!options.video && !isFramePattern(options.output))
      return fail(error,
                  "--turntable gives a frame a tick: use an output pattern with one %d, such as "
                  "turn-%04d.png, or a name ending in " +
                      videoEndingsText() + ", not '" + options.output + "'");
    // With a turntable this accepts only a single job.
    return checkJobs(options, error);
  }
  if (options.video && options.frames == 0)
    return fail(error, "'" + options.output +
                           "' holds an animation: give --frames N, --turntable SECONDS or an "
                           "animation file (NAME.anim)");
  if (options.video) return checkJobs(options, error);
  // One animated glTF file holds the whole walk.
  options.walkCycle = options.frames > 0 && options.format == OutputFormat::Glb &&
                      options.output.find('%') == std::string::npos;
  // A .glb name with a percent sign is not a walk cycle, so "walk-%04d.glb" writes a file a frame,
  // and a malformed pattern is refused here.
  if (options.frames > 0 && !options.walkCycle && !isFramePattern(options.output))
    return fail(error,
                "--frames wants an output pattern with one %d, such as walk-%04d.png, not '" +
                    options.output + "'");
  // Also reached for a single pose, where any --jobs other than 1 is refused because there are no
  // frames to share.
  return checkJobs(options, error);
}

const char* renderUsage() {
  // Built on the first call and kept until exit, so the pointer returned below stays valid for the
  // caller.
  static const std::string usage = [] {
    std::string text =
        "Usage: quorin-render [POSFILE | ANIM.anim] -o OUT [options]\n"
        "Draws a frame of Quorin Modeler off screen, without showing a window, and\n"
        "writes it to OUT. It needs no X display and no GPU.\n"
        "\n"
        "POSFILE is a position file saved by File/Save Position File; without one the\n"
        "character is drawn in its start-up pose. OUT's ending tells what is written:\n";
    // The index is cast to the enum, so the format values must run from 0 without gaps.
    for (int i = 0; i < kExportFormatCount; ++i) {
      const ExportFormat& format = exportFormat(static_cast<OutputFormat>(i));
      std::string endings;
      // The table separates endings by blanks; the help shows them with commas, so ".a .b" becomes
      // ".a, .b".
      for (const char* c = format.endings; *c; ++c)
        endings += *c == ' ' ? std::string(", ") : std::string(1, *c);
      // A row has room for 159 characters; snprintf would cut a longer one, line break included.
      char line[160];
      std::snprintf(line, sizeof line, "  %-18s %s\n", endings.c_str(), format.what);
      text += line;
    }
    // The percent signs below are meant literally, which holds because the text is printed with
    // fputs and not used as a format. Sizes and control counts come from the constants, so the
    // help follows them.
    return text +
           "\n"
           "  -o, --output OUT   file to write (with --frames: a pattern such as walk-%04d.png)\n"
           "  --set NAME=VALUE   set a control after POSFILE, by its name in the Controls\n"
           "                     list or its index: --set 'Height=4' or --set 3=4;\n"
           "                     repeatable, applied in order\n"
           "  --camera E,A,D,X,Y,Z  set the camera after POSFILE and --set: elevation and\n"
           "                     azimuth in radians, dolly, look-at point x, y, z\n"
           "  --mirror           swap left and right after POSFILE and --set (X Position\n"
           "                     changes sign), as Edit/Mirror Pose does\n"
           "  --quality N        JPEG quality, 1 to 100 (default 95)\n"
           "  --size WxH         image size in pixels (default " +
           std::to_string(kViewWidth) + "x" + std::to_string(kViewHeight) +
           ", the view's size)\n"
           "  --mode MODE        normal, flat or wireframe (default normal)\n"
           "  --detail LEVEL     high, medium, low or poor tessellation (default medium);\n"
           "                     game: a mesh file of at most 30000 triangles (drawn as poor)\n"
           "  --character-only   a .glb of the character alone, without camera and lights\n"
           "  --humanoid-names   a .glb's joints named Hips, LeftUpperLeg, ... for\n"
           "                     retargeting (Left: the character's own left)\n"
           "  --compress         a .glb's buffers compressed (EXT_meshopt_compression)\n"
           "  --join             a .glb of one skinned mesh, one primitive per material\n"
           "  --walk N           advance the walk cycle N ticks before drawing (default 0)\n"
           "  --frames N         write N frames, one walk tick apart: frame i, counted\n"
           "                     from 0, shows the walk after WALK + i ticks\n"
           "  --time SECONDS     with ANIM.anim: only the pose at that time, to the millisecond\n"
           "  --turntable SECONDS  turn the camera once round the pose over SECONDS, one\n"
           "                     frame a tick, into a pattern or a video: frame k has the\n"
           "                     azimuth + 2 pi k / N, the other camera settings held\n"
           "  --samples N        smooth edges: N samples a pixel, 1, 2, 4, 8 or 16\n"
           "                     (default 1); each frame is drawn N times\n"
           "  --shard I/N        with ANIM.anim and a pattern: only the ticks t with\n"
           "                     t mod N = I, so N runs together write every frame\n"
           "  --jobs N           with a pattern: N processes share the frames on this\n"
           "                     machine (0: one a core); the files are those of one run\n"
           "  -h, --help         show this text\n"
           "  --version          show the version\n"
           "\n"
           "Position files are plain text. The first line holds seven numbers: the\n"
           "camera's elevation and azimuth (radians), dolly, twist and look-at x, y, z.\n"
           "Then come lines of a control index (0 to " +
           std::to_string(ControlIndexCount - 1) +
           ", in the Controls list's order)\n"
           "and its value, such as \"3 4.500000\" for a Height of 4.5. A file that lists\n"
           "all " +
           std::to_string(ControlIndexCount) +
           " controls (as the program saves them) restores that pose exactly. A\n"
           "file may also list only some controls: the rest keep their values, and a\n"
           "Jump (16) or Hug (15) line poses the figure as moving that slider would;\n"
           "--set does the same. Every number lies between -1000000 and 1000000; a file\n"
           "with one beyond, or with nan or inf, is refused.\n"
           "\n"
           "The walk cycle is 124 ticks long: --walk 1 --frames 124 -o walk-%03d.png gives\n"
           "one seamless loop. --frames N with an output ending in .glb and no %d in its\n"
           "name writes one animated glTF file of the N ticks (0.025 s each), looping.\n"
           "\n"
           "ANIM.anim is an animation file saved by Animate/Save Animation File: keyed\n"
           "poses, each control moving from key to key. With a pattern (frame-%04d.png)\n"
           "it writes one file a tick, 40 ticks a second from 0 s to the first tick at\n"
           "or after the last key, each named by its tick; with a .glb name and no\n"
           "pattern one animated glTF file of those ticks; with --time one instant.\n"
           "\n"
           "A name ending in .mp4, .webm or .gif with --frames N, --turntable or an\n"
           "animation file\n"
           "gets one video or GIF of all the frames, 40 a second; --quality sets the\n"
           "video's quality. An .mp4 of odd width or height is widened by a pixel.\n"
           "A name ending in .html is a web page that shows the figure with three.js:\n"
           "with --frames N or an animation file its animation, else the pose.\n"
           "The camera is not keyed: --camera sets it.\n"
           "On a terminal, work of more than one frame states its number of ticks or\n"
           "frames on standard error, then counts them; work of more than 100000 states\n"
           "its number there in any case.\n"
           "Exit status: 0 when everything was written, 1 when rendering or writing failed,\n"
           "2 for an invalid command line, 128 + N when ended by signal N (SIGINT, SIGTERM).\n"
           "A failed or interrupted write leaves no partial file behind.\n"
           "The folder of an output pattern is made when missing.\n";
  }();
  return usage.c_str();
}

// QUORIN_VERSION must expand to a string literal, since it is joined to its neighbours at compile
// time.
const char* renderVersion() { return "quorin-render " QUORIN_VERSION "\n"; }
