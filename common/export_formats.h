#pragma once

#include <string>

// The files the program writes, one row per format:
//   ROW(id, command, endings, label, what, writer)
// id: the format's name in OutputFormat. command: the save command whose
// chooser offers it (ExportCommand). endings: lower case, blank apart; a
// name typed without an ending gets the first. label: the chooser filter's
// name ("" for the pattern alone). what: the format in quorin-render's
// usage text. writer: the function of files/export_writers.h that writes it,
// named here only, so that this table needs none of what it writes.
// A new format is one row here and its writer.
#define QUORIN_EXPORT_FORMATS(ROW)                                                        \
  ROW(Png, Image, ".png", "", "a PNG image", writePng)                                    \
  ROW(Jpeg, Image, ".jpg .jpeg", "", "a JPEG image (see --quality)", writeJpeg)           \
  ROW(Ray, Ray, ".ray", "", "a scene file for the ray tracer", writeRayScene)             \
  ROW(Glb, Mesh, ".glb", "glTF binary", "the posed figure as glTF binary", writeGlb)      \
  ROW(Obj, Mesh, ".obj", "Wavefront OBJ",                                                 \
      "the posed figure as Wavefront OBJ, with its .mtl beside it", writeObj)             \
  ROW(Position, Position, ".pos", "", "a position file of the pose drawn", writePosition) \
  ROW(WalkCycle, WalkCycle, ".glb", "",                                                   \
      "with --frames N and no %d: one animated glTF file of N walk ticks", writeWalkCycle) \
  ROW(Mp4, Animation, ".mp4", "H.264 video",                                              \
      "an animation as H.264 video, 40 frames a second (size made even)", writeMp4)       \
  ROW(WebM, Animation, ".webm", "VP9 video", "an animation as VP9 video", writeWebm)      \
  ROW(Gif, Animation, ".gif", "animated GIF", "an animation as a looping GIF", writeGif)     \
  ROW(WebPage, Mesh, ".html", "web page", "the posed figure as a web page (three.js inside)",   \
      writeWebPage)                                                                           \
  ROW(AnimatedWebPage, Animation, ".html", "web page",                                        \
      "with --frames N or an animation file: the animation as a web page", writeAnimatedWebPage)

#define QUORIN_FORMAT_ID(id, command, endings, label, what, writer) id,
enum class OutputFormat { QUORIN_EXPORT_FORMATS(QUORIN_FORMAT_ID) };
#undef QUORIN_FORMAT_ID
#define QUORIN_FORMAT_ONE(id, command, endings, label, what, writer) +1
constexpr int kExportFormatCount = 0 QUORIN_EXPORT_FORMATS(QUORIN_FORMAT_ONE);
#undef QUORIN_FORMAT_ONE

// The commands that write files, each with a chooser of its own. Animation:
// the frames of any animation as one file, offered by every animated export.
enum class ExportCommand { Image, Ray, Mesh, Position, WalkCycle, Animation };

struct ExportFormat {
  OutputFormat id;
  ExportCommand command;
  const char* endings;
  const char* label;
  const char* what;

  // The first ending: ".jpg" for JPEG.
  std::string ending() const;
  // Whether name ends in one of the endings, in any letter case.
  bool named(const std::string& name) const;
};

const ExportFormat& exportFormat(OutputFormat id);

// The format of command that name's ending tells; null for none.
const ExportFormat* formatNamed(ExportCommand command, const std::string& name);
// The format of a still frame (any command but the walk cycle's and the
// animations') that name's ending tells; null for none.
const ExportFormat* stillFormatNamed(const std::string& name);

// The ending a chosen name is written with: that of the command's format
// the name's ending tells; otherwise the chooser's current pattern without
// its first character ("*.png" gives ".png", the all-files "*" gives ""),
// which may be one no format has.
std::string extensionFor(ExportCommand command, const std::string& name,
                         const std::string& pattern);

// The format of command with extension exactly among its endings (as
// extensionFor gives it); null for none.
const ExportFormat* formatOfExtension(ExportCommand command, const std::string& extension);

// What command saves a chosen name as: a name with an ending in the format
// it tells; a name without one gets the ending of the chooser's current
// pattern ("*.jpeg") when one of command's formats has it, else the first
// format's first ending. name is the name to write. Null for a name whose
// ending none of command's formats has.
const ExportFormat* formatToSave(ExportCommand command, const std::string& chosen,
                                 const std::string& pattern, std::string& name);

// The command's chooser filters, tab apart: "label (*.e)" or "*.e" for
// each ending of each of its formats.
std::string chooserFilter(ExportCommand command);
// The endings of command for a message: ".glb or .obj".
std::string endingsText(ExportCommand command);
// Every still frame's ending, once each, for a message: ".png, .jpg, ...,
// .obj or .pos".
std::string stillEndingsText();
