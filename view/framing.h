#pragma once

#include <vector>

#include "common/view_lens.h"
#include "view/camera.h"

// Camera moves the View menu and the mouse wheel make: plain arithmetic on
// the camera's parameters, no GL.

// A sphere that holds one part of a scene, in world coordinates.
struct BoundingSphere {
  double x, y, z;
  double radius;
};

// The view's near and far planes for a camera at dolly: kViewNearPlane and
// kViewFarPlane while the eye is at most 50 from the look-at point. Farther out both grow with the
// distance, keeping their ratio (and so the depth precision), so that a tall
// figure framed from afar stays between them.
struct DepthRange {
  double nearPlane, farPlane;
};
DepthRange viewDepthRange(float dolly);

// Back to the start-up camera: elevation, azimuth, dolly, twist and look-at
// of a new camera. A drag in progress keeps its mode.
void resetCamera(ModelerCamera& camera);

// Looks at the centre of the spheres' bounds and sets the dolly so that every
// sphere lies inside the view (aspect = width / height), the frame's half
// extents shrunk by margin (1.1 leaves a tenth free on each side), and
// between the near and far planes of viewDepthRange. Elevation
// and azimuth stay; the dolly keeps its sign (negative when it was 0). No
// spheres: nothing changes.
void frameSpheres(ModelerCamera& camera, const std::vector<BoundingSphere>& spheres, double aspect,
                  double margin);

// The view's near plane: from nearer, the look-at point itself is clipped.
constexpr float kWheelNearestDolly = 1.0f;

// The mouse wheel: each notch away from the user (notches < 0) brings the
// eye a tenth closer to the look-at point, each notch towards the user moves
// it as far back; the dolly never crosses zero. Moving back from nearer than
// kWheelNearestDolly starts there, so that the wheel always brings the eye
// back out, even from a dolly of 0 (which then turns negative).
void wheelDolly(ModelerCamera& camera, int notches);
