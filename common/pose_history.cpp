#include "common/pose_history.h"

#include <cstring>

#include "common/pose_keys.h"

PoseHistory::PoseHistory(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

void PoseHistory::push(Step step) {
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
  steps_.push_back(std::move(step));
  if (steps_.size() > capacity_) steps_.pop_front();
  next_ = steps_.size();
}

void PoseHistory::record(const PoseSnapshot& before, const PoseSnapshot& after) {
  if (std::memcmp(before.data(), after.data(), sizeof(double) * before.size()) == 0) return;
  Step step;
  step.before.pose = before;
  step.after.pose = after;
  push(std::move(step));
}

void PoseHistory::recordKeys(const SharedKeys& before, const SharedKeys& after) {
  const bool beforeEmpty = !before || before->empty();
  const bool afterEmpty = !after || after->empty();
  if (beforeEmpty && afterEmpty) return;
  if (!beforeEmpty && !afterEmpty && *before == *after) return;
  Step step;
  step.before.keys = step.after.keys = true;
  step.before.keyList = before;
  step.after.keyList = after;
  push(std::move(step));
}

bool PoseHistory::undo(Change& out) {
  if (next_ == 0) return false;
  out = steps_[--next_].before;
  return true;
}

bool PoseHistory::redo(Change& out) {
  if (next_ == steps_.size()) return false;
  out = steps_[next_++].after;
  return true;
}
