#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/controls.h"

// Control values in a plain array that logs every access in order:
// "r<index>" for a read, "w<index>=<value>" for a write.
class RecordingControls : public ControlValues {
 public:
  RecordingControls() {
    const ControlSpec* specs = characterControls();
    for (int i = 0; i < ControlIndexCount; ++i) values[i] = specs[i].value;
  }
  int count() const override { return ControlIndexCount; }
  double get(int index) const override {
    log.push_back("r" + std::to_string(index));
    return values[index];
  }
  void set(int index, double value) override {
    char text[64];
    std::snprintf(text, sizeof text, "w%d=%g", index, value);
    log.push_back(text);
    values[index] = value;
  }

  double values[ControlIndexCount];
  mutable std::vector<std::string> log;
};
