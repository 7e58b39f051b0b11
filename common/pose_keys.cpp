#include "common/pose_keys.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

bool inRange(int milliseconds) { return milliseconds >= 0 && milliseconds <= kMaxKeyMilliseconds; }

// How far from a (at from) to b (at to) the time is, eased as the key at from says.
double easedFraction(KeyEase ease, int from, int to, int milliseconds) {
  double u = static_cast<double>(milliseconds - from) / static_cast<double>(to - from);
  if (ease == KeyEase::Smooth) u = u * u * (3 - 2 * u);
  if (ease == KeyEase::Step) u = 0;
  return u;
}

}  // namespace

bool operator==(const PoseKey& a, const PoseKey& b) {
  // Bit for bit, as the history compares poses.
  return a.milliseconds == b.milliseconds && a.ease == b.ease && a.hasCamera == b.hasCamera &&
         (!a.hasCamera || a.camera == b.camera) &&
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
  PoseKey moved = *key;
  moved.milliseconds = to;
  remove(from);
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
  if (milliseconds >= keys_.back().milliseconds) return keys_.back().values;
  // The first key after the time; the one before it starts the segment.
  auto next = std::upper_bound(
      keys_.begin(), keys_.end(), milliseconds,
      [](int ms, const PoseKey& k) { return ms < k.milliseconds; });
  const PoseKey& a = *(next - 1);
  const PoseKey& b = *next;
  if (a.milliseconds == milliseconds || a.ease == KeyEase::Step) return a.values;
  const double u = easedFraction(a.ease, a.milliseconds, b.milliseconds, milliseconds);
  PoseSnapshot pose;
  for (std::size_t i = 0; i < pose.size(); ++i)
    pose[i] = a.values[i] + (b.values[i] - a.values[i]) * u;
  return pose;
}

bool PoseKeys::cameraAt(int milliseconds, KeyCamera& camera) const {
  const PoseKey* exact = at(milliseconds);
  if (exact && exact->hasCamera) {
    camera = exact->camera;
    return true;
  }
  const PoseKey* before = nullptr;  // the last camera key before the time
  const PoseKey* after = nullptr;   // the first camera key after it
  const std::size_t split = firstFrom(milliseconds);
  for (std::size_t i = split; i-- > 0 && !before;)
    if (keys_[i].hasCamera) before = &keys_[i];
  for (std::size_t i = exact ? split + 1 : split; i < keys_.size() && !after; ++i)
    if (keys_[i].hasCamera) after = &keys_[i];
  if (!before || !after) {
    if (!before && !after) return false;
    camera = before ? before->camera : after->camera;
    return true;
  }
  camera = blendCameras(before->camera, after->camera,
                        easedFraction(before->ease, before->milliseconds, after->milliseconds,
                                      milliseconds));
  return true;
}

bool PoseKeys::anyCamera() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const PoseKey& k) { return k.hasCamera; });
}

int PoseKeys::lastTick() const {
  if (keys_.empty()) return 0;
  return (keys_.back().milliseconds + kMillisecondsPerTick - 1) / kMillisecondsPerTick;
}
