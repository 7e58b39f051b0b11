// The format table as the choosers and the command line read it.

#include "common/export_formats.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportFormats, ChooserFiltersAndEndingsOfEachCommand) {
  const struct {
    ExportCommand command;
    const char* filter;
    const char* endings;
  } cases[] = {
      {ExportCommand::Image, "*.png\t*.jpg", ".png, .jpg or .jpeg"},
      {ExportCommand::Ray, "*.ray", ".ray"},
      {ExportCommand::Mesh, "glTF binary (*.glb)\tWavefront OBJ (*.obj)", ".glb or .obj"},
      {ExportCommand::Position, "*.pos", ".pos"},
      {ExportCommand::WalkCycle, "*.glb", ".glb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooserFilter(c.command), c.filter);
    EXPECT_EQ(endingsText(c.command), c.endings);
  }
  EXPECT_EQ(stillEndingsText(), ".png, .jpg, .jpeg, .ray, .glb, .obj or .pos");
}

TEST(ExportFormats, NamesTellTheirFormat) {
  const struct {
    const char* name;
    const ExportFormat* format;
  } cases[] = {
      {"a.PNG", &exportFormat(OutputFormat::Png)},
      {"a.jpeg", &exportFormat(OutputFormat::Jpeg)},
      {"dir.png/a.Ray", &exportFormat(OutputFormat::Ray)},
      // A still frame: the walk cycle's .glb is the mesh export's.
      {"a.glb", &exportFormat(OutputFormat::Glb)},
      {"a.obj", &exportFormat(OutputFormat::Obj)},
      {"a.pos", &exportFormat(OutputFormat::Position)},
      {"a.tga", nullptr},
      {"png", nullptr},
      {".jpgx", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(stillFormatNamed(c.name), c.format) << c.name;
  EXPECT_EQ(formatNamed(ExportCommand::WalkCycle, "a.GLB"), &exportFormat(OutputFormat::WalkCycle));
  EXPECT_EQ(formatNamed(ExportCommand::Mesh, "a.png"), nullptr);
  // The chooser's pattern gives an ending only a format's first names.
  EXPECT_EQ(formatOfExtension(ExportCommand::Image, ".jpg"), &exportFormat(OutputFormat::Jpeg));
  EXPECT_EQ(formatOfExtension(ExportCommand::Image, ".jpeg"), nullptr);
}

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

}  // namespace
