#pragma once

#include <cstdio>
#include <string>

#include "common/controls.h"

// What Save Position File writes right after start-up: the new camera and
// every control of the table at its start-up value.
inline std::string startupPositionFile() {
  std::string text = "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000\n";
  const ControlSpec* specs = characterControls();
  for (int i = 0; i < ControlIndexCount; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %.6f\n", i, static_cast<double>(specs[i].value));
    text += line;
  }
  return text;
}
// Made before main, so in the C locale whatever a test sets later.
inline const std::string kStartupPositionFile = startupPositionFile();
