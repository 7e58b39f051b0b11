#pragma once

#include <cstring>

// --help and --version win over everything else on a command line, wherever
// they stand, so that asking for them never fails on another argument.
enum class InfoOption { None, Help, Version };

inline InfoOption findInfoOption(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
      return InfoOption::Help;
    if (std::strcmp(argv[i], "--version") == 0) return InfoOption::Version;
  }
  return InfoOption::None;
}
