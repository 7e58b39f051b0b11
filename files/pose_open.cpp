/*
 * Brings a saved pose or a moment of keyed motion into the view: camera and control values are set
 * first, then settlePoses decides whether the poses those values call for still have to be
 * applied. Settling has to come last, since it concerns the values already in place. The two
 * camera converters copy the same seven numbers each way.
 */
#include "files/pose_open.h"

#include <vector>

#include "common/controls.h"
#include "common/pose_keys.h"
#include "files/position_file.h"
#include "view/camera.h"
#include "view/scene.h"

bool holdsEveryControl(const PositionFile& file, int count) {
  std::vector<bool> held(static_cast<std::size_t>(count > 0 ? count : 0));
  // Repeated pairs mark the same slot, so the number of pairs alone proves nothing: indices 0, 1,
  // 1 for a count of 3 leave 2 unmarked and give false.
  for (const PositionPair& pair : file.pairs)
    if (pair.index < held.size()) held[pair.index] = true;
  for (bool h : held)
    if (!h) return false;
  return true;
}

void settlePoses(Scene& view, bool everyControl) {
  if (everyControl)
    view.markPosesApplied();
  else
    view.applyPendingPoses();
}

void applyPose(const PositionFile& file, Scene& view, ControlValues& controls) {
  applyPositionFile(file, *view.camera, controls);
  settlePoses(view, holdsEveryControl(file, controls.count()));
}

bool openPose(const std::string& path, Scene& view, ControlValues& controls,
              std::string& reason) {
  // Filled as a local first, so a refused file never reaches the view or the controls.
  PositionFile file;
  if (!readPositionFile(path, controls.count(), file, reason)) return false;
  applyPose(file, view, controls);
  return true;
}

void applyKeys(const PoseKeys& keys, int milliseconds, Scene& view, ControlValues& controls) {
  restoreSnapshot(keys.poseAt(milliseconds), controls);
  KeyCamera camera;
  if (keys.cameraAt(milliseconds, camera)) applyKeyCamera(camera, *view.camera);
  settlePoses(view, true);
}

KeyCamera keyCameraOf(const ModelerCamera& camera) {
  const Vec3f lookAt = camera.getLookAt();
  KeyCamera key;
  key.elevation = camera.getElevation();
  key.azimuth = camera.getAzimuth();
  key.dolly = camera.getDolly();
  key.twist = camera.getTwist();
  key.lookAtX = lookAt.x;
  key.lookAtY = lookAt.y;
  key.lookAtZ = lookAt.z;
  return key;
}

void applyKeyCamera(const KeyCamera& key, ModelerCamera& camera) {
  camera.setElevation(key.elevation);
  camera.setAzimuth(key.azimuth);
  camera.setDolly(key.dolly);
  camera.setTwist(key.twist);
  camera.setLookAt({key.lookAtX, key.lookAtY, key.lookAtZ});
}
