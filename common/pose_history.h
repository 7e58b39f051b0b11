#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "common/pose_snapshot.h"

class PoseKeys;
// Keys as the history keeps them: shared, never changed once recorded.
using SharedKeys = std::shared_ptr<const PoseKeys>;

// Undo and redo over whole-pose snapshots and key lists. A step is the pose,
// or the keys, before and after one user action; a step changes one of the
// two, so undoing a key step leaves the pose alone and the other way round.
// The oldest steps fall away past the capacity.
class PoseHistory {
 public:
  explicit PoseHistory(std::size_t capacity = 256);

  // Records a step and drops whatever could be redone. A step that changes
  // nothing (bit for bit, so a NaN equals itself) is not recorded.
  void record(const PoseSnapshot& before, const PoseSnapshot& after);
  // The same for the keys; null stands for no keys.
  void recordKeys(const SharedKeys& before, const SharedKeys& after);

  // What an undo or redo returns to: the keys (keys true; null for none),
  // or else the pose.
  struct Change {
    bool keys = false;
    PoseSnapshot pose{};
    SharedKeys keyList;
  };
  // False, out untouched, when there is nothing.
  bool undo(Change& out);
  bool redo(Change& out);

  std::size_t undoCount() const { return next_; }
  std::size_t redoCount() const { return steps_.size() - next_; }

 private:
  struct Step {
    Change before, after;
  };
  void push(Step step);
  std::deque<Step> steps_;
  std::size_t next_ = 0;  // steps_[0 .. next_) can be undone
  std::size_t capacity_;
};
