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
// Whether the last component of path has no '.' at all.
bool lacksEnding(const std::string& path);

// The directory of a path: "/" for a file in the root, "." for a bare name.
std::string directoryOf(const std::string& path);
