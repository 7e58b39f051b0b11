#pragma once

#include <vector>

#include "common/controls.h"
#include "common/pose_keys.h"
#include "common/pose_snapshot.h"

// A neighbouring key's pose, drawn faintly around the figure.
struct GhostPose {
  PoseSnapshot values{};
  bool after = false;  // the key after the current time (else the one before)
};

// The ghosts at a time: the pose of the last key before it and of the first
// key after it, each when there is one. A ghost that holds the very pose
// shown is left out: it would only show where its cheaper drawing pokes
// through the figure.
std::vector<GhostPose> onionSkinPoses(const PoseKeys& keys, int milliseconds,
                                      const PoseSnapshot& shown);

// A pose read as control values, without the sliders.
class SnapshotValues : public ControlValues {
 public:
  explicit SnapshotValues(const PoseSnapshot& values) : values_(values) {}
  int count() const override { return ControlIndexCount; }
  double get(int index) const override { return values_[static_cast<std::size_t>(index)]; }
  void set(int index, double value) override { values_[static_cast<std::size_t>(index)] = value; }

 private:
  PoseSnapshot values_;
};
