#pragma once

// How a mesh export shapes its file beyond the frame itself: what an engine,
// a web page or a retargeting tool wants of a character.
struct MeshOptions {
  // The whole figure in at most kGameTriangles, whatever the drawing detail.
  bool game = false;
  // No camera and no lights: the character alone.
  bool characterOnly = false;
  // The joints named by the common humanoid set (Hips, LeftUpperLeg, ...).
  bool humanoidNames = false;
  // Buffers compressed with EXT_meshopt_compression (glTF only).
  bool compress = false;
  // One skinned mesh node with one primitive per material (glTF only).
  bool join = false;
  // Every triangle the frame draws, the clay unsimplified: a lossless
  // copy of the frame, which checks against GL's own geometry need.
  bool everyTriangle = false;
};

constexpr int kGameTriangles = 30000;
