/*
 * Copies control values to and from a fixed-size array by index, stopping at the shorter of the
 * two so that neither is overrun.
 */
#include "common/pose_snapshot.h"

#include <algorithm>

PoseSnapshot snapshotOf(const ControlValues& controls) {
  PoseSnapshot s{};
  const int n = std::min(controls.count(), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = controls.get(i);
  return s;
}

void restoreSnapshot(const PoseSnapshot& s, ControlValues& controls) {
  const int n = std::min(controls.count(), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) controls.set(i, s[static_cast<std::size_t>(i)]);
}
