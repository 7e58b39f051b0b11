/*
 * Supplies the character's fixed slider table, and control values that live apart from the
 * sliders. The table is built once, on the first call; a ControlTable copies its start values from
 * specs or from another ControlValues, so later changes on one side do not reach the other.
 */
#include "common/controls.h"

#include <cmath>
#include <cstring>

namespace {

// Cuts a longer name at 127 bytes, which leaves room for the terminator in the 128-byte field.
void copyName(char* dst, const char* src) {
  const std::size_t n = strnlen(src, 127);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

ControlSpec::ControlSpec(const char* n, float mn, float mx, float st, float v)
    : minimum(mn), maximum(mx), step(st), value(v) {
  copyName(name, n);
}

ControlSpec::ControlSpec(const ControlSpec& other)
    : minimum(other.minimum), maximum(other.maximum), step(other.step), value(other.value) {
  copyName(name, other.name);
}

ControlSpec& ControlSpec::operator=(const ControlSpec& other) {
  // memcpy on overlapping memory is undefined, so self-assignment has to leave before copyName.
  if (this == &other) return *this;
  copyName(name, other.name);
  minimum = other.minimum;
  maximum = other.maximum;
  step = other.step;
  value = other.value;
  return *this;
}

int decimalsForStep(double step) {
  // Relative to float precision: 0.1f is 0.10000000149 and must count as 0.1.
  double scaled = std::fabs(step);
  // Written as a negation so that NaN leaves here along with zero.
  if (!(scaled > 0) || !std::isfinite(scaled)) return 0;
  for (int decimals = 0; decimals < 6; ++decimals, scaled *= 10) {
    // 0.25 becomes 2.5, then 25, which is whole: 2 decimals. 0.1f becomes 1.0000000149, within the
    // relative tolerance of 1: 1 decimal.
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) return decimals;
  }
  return 6;
}

const ControlSpec* characterControls() {
  // Rows are found by ControlIndex, so their order must match the enum. A missing row would still
  // compile, as an unnamed slider.
  static const ControlSpec table[ControlIndexCount] = {
      {"X Position", -5, 5, 0.1f, 0},
      {"Y Position", 0, 5, 0.1f, 0},
      {"Z Position", -5, 5, 0.1f, 0},
      {"Height", 1, 5, 0.1f, 3},
      {"Chubbiness", 0, 1.5f, 0.1f, 0.5f},
      {"Left Arm Forward/Back Rotate", -30, 120, 1, 0},
      {"Left Upper Arm Up/Down Rotate", -90, 90, 1, 0},
      {"Left Lower Arm Up/Down Rotate", 0, 120, 1, 20},
      {"Right Arm Forward/Back Rotate", -30, 120, 1, 0},
      {"Right Upper Arm Up/Down Rotate", -90, 90, 1, 0},
      {"Right Lower Arm Up/Down Rotate", 0, 120, 1, 20},
      {"Left Upper Leg Movement", -30, 120, 1, 0},
      {"Left Lower Leg Movement", -120, 0, 1, 0},
      {"Right Upper Leg Movement", -30, 120, 1, 0},
      {"Right Lower Leg Movement", -120, 0, 1, 0},
      {"Hug Animation", 0, 120, 1, 0},
      {"Jump Animation", 0, 30, 1, 0},
  };
  return table;
}

ControlTable::ControlTable(const ControlSpec* specs, int count) {
  values_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) values_.push_back(specs[i].value);
}

ControlTable::ControlTable(const ControlValues& controls) {
  values_.reserve(static_cast<std::size_t>(controls.count()));
  for (int i = 0; i < controls.count(); ++i) values_.push_back(controls.get(i));
}
