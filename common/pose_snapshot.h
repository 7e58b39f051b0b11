#pragma once

#include <array>

#include "common/controls.h"

// Every control value at one moment.
using PoseSnapshot = std::array<double, ControlIndexCount>;

// The first ControlIndexCount values of controls (fewer when it has fewer;
// the rest stay 0).
PoseSnapshot snapshotOf(const ControlValues& controls);
// Sets every control that both hold.
void restoreSnapshot(const PoseSnapshot& snapshot, ControlValues& controls);

// The controls as they stand, put back when it ends: around an export that
// moves them.
class SavedPose {
 public:
  explicit SavedPose(ControlValues& controls) : controls_(controls), pose_(snapshotOf(controls)) {}
  ~SavedPose() { restoreSnapshot(pose_, controls_); }
  SavedPose(const SavedPose&) = delete;
  SavedPose& operator=(const SavedPose&) = delete;

 private:
  ControlValues& controls_;
  PoseSnapshot pose_;
};
