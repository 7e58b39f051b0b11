/*
 * Keeps keyed poses in a vector sorted by time and works out the pose at a given time. The binary
 * searches rely on strictly increasing times, so assign, put and move check range and order before
 * they change the list. Lookup, removal and easing find their key through firstFrom; poseAt finds
 * the two keys around a time and blends them by the earlier key's ease.
 */
#include "common/pose_keys.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

bool inRange(int milliseconds) { return milliseconds >= 0 && milliseconds <= kMaxKeyMilliseconds; }

}  // namespace

// Unlike == on doubles, memcmp tells 0.0 from -0.0.
bool operator==(const PoseKey& a, const PoseKey& b) {
  // Bit for bit, as the history compares poses.
  return a.milliseconds == b.milliseconds && a.ease == b.ease &&
         std::memcmp(a.values.data(), b.values.data(), sizeof(double) * a.values.size()) == 0;
}

bool PoseKeys::assign(std::vector<PoseKey> keys) {
  if (keys.size() > kMaxKeys) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!inRange(keys[i].milliseconds)) return false;
    if (i > 0 && keys[i].milliseconds <= keys[i - 1].milliseconds) return false;
  }
  keys_ = std::move(keys);
  return true;
}

std::size_t PoseKeys::firstFrom(int milliseconds) const {
  return static_cast<std::size_t>(
      std::lower_bound(keys_.begin(), keys_.end(), milliseconds,
                       [](const PoseKey& k, int ms) { return k.milliseconds < ms; }) -
      keys_.begin());
}

const PoseKey* PoseKeys::at(int milliseconds) const {
  const std::size_t i = firstFrom(milliseconds);
  return i < keys_.size() && keys_[i].milliseconds == milliseconds ? &keys_[i] : nullptr;
}

bool PoseKeys::put(const PoseKey& key) {
  if (!inRange(key.milliseconds)) return false;
  auto it = std::lower_bound(
      keys_.begin(), keys_.end(), key.milliseconds,
      [](const PoseKey& k, int milliseconds) { return k.milliseconds < milliseconds; });
  // Tested before the limit, so a full list still takes a new pose for a time it already has.
  if (it != keys_.end() && it->milliseconds == key.milliseconds)
    *it = key;
  else if (keys_.size() < kMaxKeys)
    keys_.insert(it, key);
  else
    return false;
  return true;
}

bool PoseKeys::remove(int milliseconds) {
  if (!at(milliseconds)) return false;
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(firstFrom(milliseconds)));
  return true;
}

bool PoseKeys::move(int from, int to) {
  const PoseKey* key = at(from);
  if (!key || !inRange(to) || (to != from && at(to))) return false;
  // A copy, because remove shifts the vector's elements and key would no longer point at this one.
  PoseKey moved = *key;
  moved.milliseconds = to;
  remove(from);
  // Cannot fail: to is in range and free, and remove has just made room.
  put(moved);
  return true;
}

bool PoseKeys::setEase(int milliseconds, KeyEase ease) {
  if (!at(milliseconds)) return false;
  keys_[firstFrom(milliseconds)].ease = ease;
  return true;
}

PoseSnapshot PoseKeys::poseAt(int milliseconds) const {
  assert(!keys_.empty() && "a pose needs at least one key");
  if (milliseconds <= keys_.front().milliseconds) return keys_.front().values;
  // Past these two returns the time lies strictly between the first and last key, so next is
  // neither begin() nor end() and next - 1 exists.
  if (milliseconds >= keys_.back().milliseconds) return keys_.back().values;
  // The first key after the time; the one before it starts the segment.
  auto next = std::upper_bound(
      keys_.begin(), keys_.end(), milliseconds,
      [](int ms, const PoseKey& k) { return ms < k.milliseconds; });
  const PoseKey& a = *(next - 1);
  const PoseKey& b = *next;
  if (a.milliseconds == milliseconds || a.ease == KeyEase::Step) return a.values;
  // With keys at 100 and 300, time 150 gives u = 0.25, which Smooth turns into 0.0625 * 2.5 =
  // 0.15625. The divisor is never 0, since key times differ.
  double u = static_cast<double>(milliseconds - a.milliseconds) /
             static_cast<double>(b.milliseconds - a.milliseconds);
  if (a.ease == KeyEase::Smooth) u = u * u * (3 - 2 * u);
  PoseSnapshot pose;
  for (std::size_t i = 0; i < pose.size(); ++i)
    pose[i] = a.values[i] + (b.values[i] - a.values[i]) * u;
  return pose;
}

int PoseKeys::lastTick() const {
  if (keys_.empty()) return 0;
  // Rounds up: with 25 ms ticks a last key at 60 gives 84 / 25 = 3, one at 50 gives 74 / 25 = 2.
  return (keys_.back().milliseconds + kMillisecondsPerTick - 1) / kMillisecondsPerTick;
}
