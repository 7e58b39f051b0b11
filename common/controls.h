#pragma once

#include <vector>

// One slider control. The numbers are single precision; they reach the
// slider widened to double (so a step of 0.1 arrives as 0.10000000149011612).
struct ControlSpec {
  char name[128];  // at most 127 characters and a terminator
  float minimum = 0.0f;
  float maximum = 1.0f;
  float step = 0.1f;
  float value = 0.0f;

  ControlSpec() = default;
  ControlSpec(const char* name, float minimum, float maximum, float step, float value);
  ControlSpec(const ControlSpec& other);
  ControlSpec& operator=(const ControlSpec& other);
};

// The character's control slots, in table order.
enum ControlIndex {
  PosX = 0,
  PosY,
  PosZ,
  Height,
  Chubbiness,
  LeftArmSwing,
  LeftUpperArm,
  LeftLowerArm,
  RightArmSwing,
  RightUpperArm,
  RightLowerArm,
  LeftUpperLeg,
  LeftLowerLeg,
  RightUpperLeg,
  RightLowerLeg,
  Hug,
  Jump,
  ControlIndexCount
};

// Decimals a value box shows for a slider step: 0.1 gives 1, 1 gives 0,
// 0.25 gives 2. A step reaching the slider from single precision still
// counts as the decimal it was written as. At most 6.
int decimalsForStep(double step);

// The character's 17 controls in table order; the array lives for the whole
// process, so label boxes may show its names in place.
const ControlSpec* characterControls();

// Read and write access to the current control values. The application's
// sliders implement it for the program; tests give a plain array.
class ControlValues {
 public:
  virtual ~ControlValues() = default;
  virtual int count() const = 0;
  virtual double get(int index) const = 0;
  virtual void set(int index, double value) = 0;
};

// Control values in a plain array, starting at the specs' initial values
// (widened to double, as the sliders hold them): for drawing the character
// without the application's sliders.
class ControlTable : public ControlValues {
 public:
  ControlTable(const ControlSpec* specs, int count);
  // A copy of the values controls holds now.
  explicit ControlTable(const ControlValues& controls);
  int count() const override { return static_cast<int>(values_.size()); }
  double get(int index) const override { return values_[static_cast<std::size_t>(index)]; }
  void set(int index, double value) override { values_[static_cast<std::size_t>(index)] = value; }

 private:
  std::vector<double> values_;
};
