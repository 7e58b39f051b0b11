// The Edit menu's commands that change the whole pose at once.

#include "app/modeler_application.h"
#include "model/mirror_pose.h"

void ModelerApplication::MirrorPose() {
  BeginStep();
  ControlTable mirrored(*this);
  mirrorPose(mirrored);
  for (int i = 0; i < controlCount; ++i) SetControlValue(i, mirrored.get(i));
  EndStep();
}
