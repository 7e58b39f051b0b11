// The format table as the choosers and the command line read it.

#include "common/export_formats.h"

#include <gtest/gtest.h>

namespace {

// Compares whole strings, so order and separators count: the filter's choices are split by tabs,
// and the endings are joined by commas with "or" before the last. Image has three patterns for two
// formats, since JPEG goes by both .jpg and .jpeg.
TEST(ExportFormats, ChooserFiltersAndEndingsOfEachCommand) {
  const struct {
    ExportCommand command;
    const char* filter;
    const char* endings;
  } cases[] = {
      {ExportCommand::Image, "*.png\t*.jpg\t*.jpeg", ".png, .jpg or .jpeg"},
      {ExportCommand::Ray, "*.ray", ".ray"},
      {ExportCommand::Mesh, "glTF binary (*.glb)\tWavefront OBJ (*.obj)\tweb page (*.html)",
       ".glb, .obj or .html"},
      {ExportCommand::Position, "*.pos", ".pos"},
      {ExportCommand::WalkCycle, "*.glb", ".glb"},
      {ExportCommand::Animation,
       "H.264 video (*.mp4)\tVP9 video (*.webm)\tanimated GIF (*.gif)\tweb page (*.html)",
       ".mp4, .webm, .gif or .html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooserFilter(c.command), c.filter);
    EXPECT_EQ(endingsText(c.command), c.endings);
  }
  // An animation's own endings are no still frame's.
  EXPECT_EQ(stillEndingsText(), ".png, .jpg, .jpeg, .ray, .glb, .obj, .pos or .html");
}

TEST(ExportFormats, NamesTellTheirFormat) {
  const struct {
    const char* name;
    // Compared by address, so exportFormat must return a reference to the same table entry on
    // every call; an equal copy would fail.
    const ExportFormat* format;
  } cases[] = {
      {"a.PNG", &exportFormat(OutputFormat::Png)},
      {"a.jpeg", &exportFormat(OutputFormat::Jpeg)},
      {"dir.png/a.Ray", &exportFormat(OutputFormat::Ray)},
      // A still frame: the walk cycle's .glb is the mesh export's.
      {"a.glb", &exportFormat(OutputFormat::Glb)},
      {"a.obj", &exportFormat(OutputFormat::Obj)},
      {"a.pos", &exportFormat(OutputFormat::Position)},
      {"a.HTML", &exportFormat(OutputFormat::WebPage)},
      {"a.mp4", nullptr},  // only an animation
      {"a.tga", nullptr},
      {"png", nullptr},
      {".jpgx", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(stillFormatNamed(c.name), c.format) << c.name;
  // The walk cycle and the mesh export both end in .glb, so the command picks the entry, and an
  // ending that belongs to another command gives null.
  EXPECT_EQ(formatNamed(ExportCommand::WalkCycle, "a.GLB"), &exportFormat(OutputFormat::WalkCycle));
  EXPECT_EQ(formatNamed(ExportCommand::Mesh, "a.png"), nullptr);
  // The chooser's pattern gives an ending of any of a format's endings.
  EXPECT_EQ(formatOfExtension(ExportCommand::Image, ".jpg"), &exportFormat(OutputFormat::Jpeg));
  EXPECT_EQ(formatOfExtension(ExportCommand::Image, ".jpeg"), &exportFormat(OutputFormat::Jpeg));
  // Unlike the lookups by file name, this one is case-sensitive: .JPG finds nothing where .jpg
  // does.
  EXPECT_EQ(formatOfExtension(ExportCommand::Image, ".JPG"), nullptr);
}

// A recognised typed ending beats the pattern and comes back as its format's first ending, so
// a.JPEG gives .jpg. An ending taken from the pattern stays as written, so *.jpeg gives .jpeg. An
// unknown typed ending such as .gif falls through to the pattern, and with neither the result is
// empty.
TEST(ExportFormats, ImageEndingTypedFirstThenThePattern) {
  const struct {
    const char* name;
    const char* pattern;
    const char* extension;
  } cases[] = {
      {"a.png", "*.jpg", ".png"},
      {"a.Jpg", "*.png", ".jpg"},
      {"a.jpeg", "*.png", ".jpg"},
      {"a.JPEG", "*", ".jpg"},
      {"a", "*.jpg", ".jpg"},
      {"a.gif", "*.png", ".png"},
      {"a", "*", ""},
      {"a", "", ""},
      {"a", "*.jpeg", ".jpeg"},
      {".png.x", "*.jpg", ".jpg"},
      {"png", "*.jpg", ".jpg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extensionFor(ExportCommand::Image, c.name, c.pattern), c.extension) << c.name << " " << c.pattern;
}

// A typed ending decides and must be the command's; a bare name gets the
// pattern's ending when the command has it, else its first.
TEST(ExportFormats, FormatAndNameToSave) {
  // An unknown ending is refused here, where extensionFor would fall back to the pattern: shot.bmp
  // with *.png gives null. The dot in d.x/a belongs to the directory, so that name is bare and
  // gains .jpg. A typed ending keeps its spelling, as a.JPEG does.
  const struct {
    ExportCommand command;
    const char* chosen;
    const char* pattern;
    const char* name;  // null: refused
    // Not read in the refused rows, because the loop moves on before comparing it.
    OutputFormat format;
  } cases[] = {
      {ExportCommand::Image, "a.JPEG", "*.png", "a.JPEG", OutputFormat::Jpeg},
      {ExportCommand::Image, "a", "*.jpeg", "a.jpeg", OutputFormat::Jpeg},
      {ExportCommand::Image, "a", "*", "a.png", OutputFormat::Png},
      {ExportCommand::Image, "d.x/a", "*.jpg", "d.x/a.jpg", OutputFormat::Jpeg},
      {ExportCommand::Image, "shot.bmp", "*.png", nullptr, OutputFormat::Png},
      {ExportCommand::Image, "a.png.x", "*.png", nullptr, OutputFormat::Png},
      {ExportCommand::Mesh, "fig.stl", "*.glb", nullptr, OutputFormat::Glb},
      {ExportCommand::Mesh, "fig", "*.obj", "fig.obj", OutputFormat::Obj},
      {ExportCommand::WalkCycle, "walk.obj", "", nullptr, OutputFormat::WalkCycle},
      {ExportCommand::WalkCycle, "walk", "", "walk.glb", OutputFormat::WalkCycle},
      {ExportCommand::Position, "pose", "", "pose.pos", OutputFormat::Position},
      {ExportCommand::Position, "pose.txt", "", nullptr, OutputFormat::Position},
      {ExportCommand::Ray, "scene", "", "scene.ray", OutputFormat::Ray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    std::string name;
    const ExportFormat* format = formatToSave(c.command, c.chosen, c.pattern, name);
    // For a refusal only the null result is checked; what is left in name is not part of the test.
    if (!c.name) {
      EXPECT_EQ(format, nullptr);
      continue;
    }
    EXPECT_EQ(format, &exportFormat(c.format));
    EXPECT_EQ(name, c.name);
  }
}

}  // namespace
