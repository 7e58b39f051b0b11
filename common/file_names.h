#pragma once

#include <string>

// Rules for the endings of the files the program writes. Letter case is
// folded in ASCII only, whatever the locale (a Turkish tolower would not map
// 'I' to 'i').

// Whether name ends in ending; ending is lower case.
bool endsWithNoCase(const std::string& name, const char* ending);

// The image extension for a chosen name: ".png" for a name ending in ".png",
// ".jpg" for one ending in ".jpg" or ".jpeg" (any case); otherwise the
// chooser's current pattern without its first character ("*.png" gives
// ".png", the all-files "*" gives ""), which may be one no format has.
std::string imageExtensionFor(const std::string& name, const std::string& pattern);

// The mesh extension for a chosen name: ".glb" or ".obj" for a name with
// that ending (any case); otherwise the chooser's current pattern without
// its first character, as for images.
std::string meshExtensionFor(const std::string& name, const std::string& pattern);
// One ending a save command writes: lower case, with the format it is
// written as (".jpeg" is written as ".jpg" is) and its chooser label (null:
// the pattern alone).
struct SaveEnding {
  const char* ending;
  const char* format;
  const char* label;
};

// The endings of one save command, in the order its chooser lists them.
// With anyEnding the command has one format and writes a name of any ending;
// otherwise a name ending in none of them is refused.
struct SaveKind {
  const SaveEnding* endings;
  int count;
  bool anyEnding;
};

extern const SaveKind kPositionSave, kRaySave, kImageSave, kMeshSave, kWalkSave;

// The chooser's filters: "label (*.e)" or "*.e" for each ending, tab apart.
std::string chooserFilters(const SaveKind& kind);
// The endings for a message: ".png, .jpg or .jpeg".
std::string endingsText(const SaveKind& kind);
// What a chosen name is saved as: a name without an ending gets the
// ending of the chooser's current pattern ("*.jpg") when the kind has it,
// else the kind's first; format is the format of the name's ending, or the
// kind's first for a kind of any ending. False for a name whose ending the
// kind does not write (name and format then unspecified).
bool nameForSave(const SaveKind& kind, const std::string& chosen, const std::string& pattern,
                 std::string& name, std::string& format);

// Whether the last component of path has no '.' at all.
bool lacksEnding(const std::string& path);

// The directory of a path: "/" for a file in the root, "." for a bare name.
std::string directoryOf(const std::string& path);
