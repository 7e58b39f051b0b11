#include "files/pose_open.h"

#include <vector>

#include "common/controls.h"
#include "common/pose_keys.h"
#include "files/position_file.h"
#include "view/modeler_view.h"

bool holdsEveryControl(const PositionFile& file, int count) {
  std::vector<bool> held(static_cast<std::size_t>(count > 0 ? count : 0));
  for (const PositionPair& pair : file.pairs)
    if (pair.index < held.size()) held[pair.index] = true;
  for (bool h : held)
    if (!h) return false;
  return true;
}

void settlePoses(ModelerView& view, bool everyControl) {
  if (everyControl)
    view.markPosesApplied();
  else
    view.applyPendingPoses();
}

void applyPose(const PositionFile& file, ModelerView& view, ControlValues& controls) {
  applyPositionFile(file, *view.camera, controls);
  settlePoses(view, holdsEveryControl(file, controls.count()));
}

bool openPose(const std::string& path, ModelerView& view, ControlValues& controls,
              std::string& reason) {
  PositionFile file;
  if (!readPositionFile(path, controls.count(), file, reason)) return false;
  applyPose(file, view, controls);
  return true;
}

void applyKeys(const PoseKeys& keys, int milliseconds, ModelerView& view, ControlValues& controls) {
  restoreSnapshot(keys.poseAt(milliseconds), controls);
  settlePoses(view, true);
}
