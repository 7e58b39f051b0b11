/*
 * Keeps undo and redo steps in one list, with next_ as the boundary: steps before it can be
 * undone, those from it on redone. A pose step stores both poses whole, while a key step stores
 * the keys that went and came and is replayed on keys_, the key list as the history last saw it.
 * Key changes must therefore be recorded as they happen, or a replay starts from the wrong list. A
 * new step discards whatever could be redone, then the oldest steps while a limit is exceeded.
 */
#include "common/pose_history.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "common/pose_keys.h"

PoseHistory::PoseHistory(std::size_t capacity, std::size_t maxBytes)
    : capacity_(capacity > 0 ? capacity : 1), maxBytes_(maxBytes) {}

PoseHistory::~PoseHistory() = default;

std::size_t PoseHistory::Step::bytes() const {
  // Capacity is the memory really held. A stored step must not change, or dropping it would
  // subtract a different figure from bytes_ than push added.
  return sizeof(Step) + (removed.capacity() + added.capacity()) * sizeof(PoseKey);
}

void PoseHistory::dropOldest() {
  bytes_ -= steps_.front().bytes();
  steps_.pop_front();
  // next_ counts from the front, so it shifts down with the steps.
  if (next_ > 0) --next_;
}

void PoseHistory::push(Step step) {
  while (steps_.size() > next_) {
    bytes_ -= steps_.back().bytes();
    steps_.pop_back();
  }
  // Counted before the move below, which empties the step's vectors.
  bytes_ += step.bytes();
  steps_.push_back(std::move(step));
  next_ = steps_.size();
  // The newest step stays whatever its size.
  while (steps_.size() > 1 && (steps_.size() > capacity_ || bytes_ > maxBytes_)) dropOldest();
}

void PoseHistory::record(const PoseSnapshot& before, const PoseSnapshot& after) {
  // Compared bit for bit, so 0.0 against -0.0 counts as a change.
  if (std::memcmp(before.data(), after.data(), sizeof(double) * before.size()) == 0) return;
  Step step;
  step.before = before;
  step.after = after;
  push(std::move(step));
}

void PoseHistory::recordKeys(const SharedKeys& before, const SharedKeys& after) {
  static const PoseKeys none;
  // Set even when no step follows, since later undos and redos are applied to this list.
  keys_ = after;
  const std::vector<PoseKey>& a = before ? before->keys() : none.keys();
  const std::vector<PoseKey>& b = after ? after->keys() : none.keys();
  // Both lists run in time order: one pass finds what went and what came.
  Step step;
  step.keys = true;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].milliseconds < b[j].milliseconds)) {
      step.removed.push_back(a[i++]);
    } else if (i == a.size() || b[j].milliseconds < a[i].milliseconds) {
      step.added.push_back(b[j++]);
    } else {
      // A key changed at the same time goes in both lists, so undo takes out the new one and puts
      // back the old.
      if (a[i] != b[j]) {
        step.removed.push_back(a[i]);
        step.added.push_back(b[j]);
      }
      ++i;
      ++j;
    }
  }
  if (step.removed.empty() && step.added.empty()) return;
  step.removed.shrink_to_fit();
  step.added.shrink_to_fit();
  push(std::move(step));
}

SharedKeys PoseHistory::stepKeys(const Step& step, bool forward) const {
  const std::vector<PoseKey>& drop = forward ? step.removed : step.added;
  const std::vector<PoseKey>& put = forward ? step.added : step.removed;
  static const PoseKeys none;
  const std::vector<PoseKey>& now = keys_ ? keys_->keys() : none.keys();
  // The keys now, less those the step's other side holds, merged with its
  // own side; all three in time order.
  std::vector<PoseKey> out;
  out.reserve(now.size() + put.size());
  std::size_t d = 0, p = 0;
  for (const PoseKey& key : now) {
    while (d < drop.size() && drop[d].milliseconds < key.milliseconds) ++d;
    // Keys are matched by time alone, not by their values.
    if (d < drop.size() && drop[d].milliseconds == key.milliseconds) continue;
    while (p < put.size() && put[p].milliseconds < key.milliseconds) out.push_back(put[p++]);
    if (p < put.size() && put[p].milliseconds == key.milliseconds) continue;  // put wins
    out.push_back(key);
  }
  while (p < put.size()) out.push_back(put[p++]);
  // No keys is held as null, which recordKeys and this method read as an empty list.
  if (out.empty()) return nullptr;
  auto keys = std::make_shared<PoseKeys>();
  const bool ordered = keys->assign(std::move(out));
  assert(ordered && "a key step applies to the keys it was recorded on");
  (void)ordered;
  return keys;
}

PoseHistory::Change PoseHistory::changeTo(const Step& step, bool forward) {
  Change out;
  out.keys = step.keys;
  if (step.keys) {
    keys_ = stepKeys(step, forward);
    out.keyList = keys_;
  } else {
    out.pose = forward ? step.after : step.before;
  }
  return out;
}

bool PoseHistory::undo(Change& out) {
  if (next_ == 0) return false;
  // Undo moves next_ back before reading and redo reads before moving it on, so a redo after an
  // undo meets the same step.
  out = changeTo(steps_[--next_], false);
  return true;
}

bool PoseHistory::redo(Change& out) {
  if (next_ == steps_.size()) return false;
  out = changeTo(steps_[next_++], true);
  return true;
}
