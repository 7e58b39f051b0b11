#pragma once

#include <array>
#include <cstddef>
#include <deque>

#include "common/controls.h"

// The 17 control values at one moment.
using PoseSnapshot = std::array<double, ControlIndexCount>;

// The first ControlIndexCount values of controls (fewer when it has fewer;
// the rest stay 0).
PoseSnapshot snapshotOf(const ControlValues& controls);
// Sets every control that both hold.
void restoreSnapshot(const PoseSnapshot& snapshot, ControlValues& controls);

// Undo and redo over whole-pose snapshots. A step is the pose before and
// after one user action; the oldest steps fall away past the capacity.
class PoseHistory {
 public:
  explicit PoseHistory(std::size_t capacity = 256);

  // Records a step and drops whatever could be redone. A step that changes
  // nothing (bit for bit, so a NaN equals itself) is not recorded.
  void record(const PoseSnapshot& before, const PoseSnapshot& after);
  // The pose to return to; false, out untouched, when there is nothing.
  bool undo(PoseSnapshot& out);
  bool redo(PoseSnapshot& out);

  std::size_t undoCount() const { return next_; }
  std::size_t redoCount() const { return steps_.size() - next_; }

 private:
  struct Step {
    PoseSnapshot before, after;
  };
  std::deque<Step> steps_;
  std::size_t next_ = 0;  // steps_[0 .. next_) can be undone
  std::size_t capacity_;
};
