#pragma once

#include <vector>

#include "common/pose_snapshot.h"
#include "common/tick.h"

// Keyed poses: an animation made of complete poses at chosen times. The
// camera is not keyed.

// The latest time a key may have: 1000000 seconds, the bound of every
// number of a position file.
constexpr int kMaxKeyMilliseconds = 1000000000;
// The most keys the program holds. Every animation file it could read
// before this bound (4 MiB, some 47000 keys of the shortest text) still
// opens; the file reader's limit is sized from it.
constexpr std::size_t kMaxKeys = 50000;

// How the controls move from a key to the next one; Step holds the key's
// pose until the next key.
enum class KeyEase { Linear, Smooth, Step };

struct PoseKey {
  int milliseconds = 0;  // 0 to kMaxKeyMilliseconds
  KeyEase ease = KeyEase::Linear;
  PoseSnapshot values{};
};

bool operator==(const PoseKey& a, const PoseKey& b);
inline bool operator!=(const PoseKey& a, const PoseKey& b) { return !(a == b); }

// Keys in strictly increasing time order, no two at one time.
class PoseKeys {
 public:
  PoseKeys() = default;
  // False, leaving this as it was, when keys are not in strictly increasing
  // time order, a time lies outside 0 to kMaxKeyMilliseconds, or there are
  // more than kMaxKeys.
  bool assign(std::vector<PoseKey> keys);

  const std::vector<PoseKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  // The key at exactly that time, or null.
  const PoseKey* at(int milliseconds) const;
  // The first key at or after that time; size() when none.
  std::size_t firstFrom(int milliseconds) const;

  // Adds key in its place; a key at the same time is replaced. False for a
  // time outside 0 to kMaxKeyMilliseconds, or for a new key when there are
  // kMaxKeys already.
  bool put(const PoseKey& key);
  // False when there is no key at that time.
  bool remove(int milliseconds);
  // The key at from to the time to, keeping its pose and ease. False when
  // there is no key at from, another key is at to, or to is out of range.
  bool move(int from, int to);
  // False when there is no key at that time.
  bool setEase(int milliseconds, KeyEase ease);

  // The pose at a time: before the first key and after the last the pose
  // holds; between two keys every control moves from the earlier to the
  // later value, linearly or (when the earlier key is Smooth) along
  // smoothstep; after a Step key its values hold until the next key's time.
  // At a key's own time it is that key's values exactly. keys
  // must not be empty.
  PoseSnapshot poseAt(int milliseconds) const;
  // The last tick of a run from time 0: the first tick at or after the last
  // key, so the last frame shows the last key's pose. 0 when empty.
  int lastTick() const;

  bool operator==(const PoseKeys& other) const { return keys_ == other.keys_; }
  bool operator!=(const PoseKeys& other) const { return !(*this == other); }

 private:
  std::vector<PoseKey> keys_;
};
