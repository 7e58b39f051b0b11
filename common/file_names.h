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

// name with ending appended when its last path component has no '.' at all
// (a name typed without an ending) and ending is not empty; otherwise name.
std::string withEndingIfNone(const std::string& name, const std::string& ending);

// The directory of a path: "/" for a file in the root, "." for a bare name.
std::string directoryOf(const std::string& path);
