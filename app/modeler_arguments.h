#pragma once

#include <string>

// The command line of quorin-modeler: at most one position file, the
// toolkit's own options (-display, -geometry, ...) and --help, --version.

struct ModelerArguments {
  bool help = false;
  bool version = false;
  std::string positionFile;  // empty when none was given
};

// The exit status of a command line that cannot be used.
constexpr int kModelerUsageExitStatus = 2;

// Parses argv without a display: the toolkit's options are taken by Fl::arg,
// which keeps them for the first window shown with show(argc, argv). False
// with a one-line reason in error for a second file or an option nobody
// knows (or one missing its value).
bool parseModelerArguments(int argc, char** argv, ModelerArguments& out, std::string& error);

// What --help prints: the file argument, the toolkit's options and a pointer
// to the README; and what --version prints.
std::string modelerUsage();
const char* modelerVersion();
