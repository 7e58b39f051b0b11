#pragma once

#include <string>

// Rules for the endings of the files the program writes. Letter case is
// folded in ASCII only, whatever the locale (a Turkish tolower would not map
// 'I' to 'i').

// Whether name ends in ending; ending is lower case.
bool endsWithNoCase(const std::string& name, const char* ending);

// Whether the last component of path has no '.' at all.
bool lacksEnding(const std::string& path);

// The directory of a path: "/" for a file in the root, "." for a bare name.
std::string directoryOf(const std::string& path);
