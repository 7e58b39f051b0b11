#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "common/pose_snapshot.h"

struct PoseKey;
class PoseKeys;
// Keys as the history keeps them: shared, never changed once recorded.
using SharedKeys = std::shared_ptr<const PoseKeys>;

// Undo and redo over whole-pose snapshots and key lists. A step is the pose,
// or the keys, before and after one user action; a step changes one of the
// two, so undoing a key step leaves the pose alone and the other way round.
// A key step keeps only the keys it took away and the keys it put in, so an
// edit of one key of many costs the history that key, not the list. The
// oldest steps fall away past the capacity, and past kMaxHistoryBytes.
class PoseHistory {
 public:
  // What the steps may hold at most: several openings of the largest
  // animation file (some 14 MB of keys each, old and new).
  static constexpr std::size_t kMaxHistoryBytes = 64 * 1024 * 1024;

  explicit PoseHistory(std::size_t capacity = 256, std::size_t maxBytes = kMaxHistoryBytes);
  ~PoseHistory();  // where a key is a complete type

  // Records a step and drops whatever could be redone. A step that changes
  // nothing (bit for bit, so a NaN equals itself) is not recorded.
  void record(const PoseSnapshot& before, const PoseSnapshot& after);
  // The same for the keys; null stands for no keys. after becomes the keys
  // that later key steps undo from.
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
  // The memory the steps hold.
  std::size_t bytes() const { return bytes_; }

 private:
  struct Step {
    bool keys = false;
    PoseSnapshot before{}, after{};
    // A key step: the keys it took away and those it put in, in time order.
    std::vector<PoseKey> removed, added;
    std::size_t bytes() const;
  };
  void push(Step step);
  void dropOldest();
  SharedKeys stepKeys(const Step& step, bool forward) const;
  // What undoing (forward false) or redoing the step returns to.
  Change changeTo(const Step& step, bool forward);
  std::deque<Step> steps_;
  std::size_t next_ = 0;  // steps_[0 .. next_) can be undone
  std::size_t capacity_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  SharedKeys keys_;  // the keys as the latest key step left them
};
