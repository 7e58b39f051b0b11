#pragma once

// The two fixed directional lights (w = 0), in world coordinates: every
// frame is lit by them, and the files that carry lights (ray scenes, glTF)
// take them from here.
struct ViewLight {
  unsigned id;  // GL_LIGHT0, GL_LIGHT1
  float position[4];
  float diffuse[4];
};
extern const ViewLight kViewLights[2];
