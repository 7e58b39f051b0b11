#pragma once

#include <vector>

#include "draw/figure_recording.h"

// The posed figure as glTF 2.0 binary (.glb): geometry in world coordinates
// (the model's units as metres, +y up), one named node per piece, with the
// view's camera and its two lights.

// The camera as the view sees it: a 30-degree vertical field of view, near
// and far planes 1 and 100, in world coordinates.
struct MeshCamera {
  double eye[3] = {0, 0, 1};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
  double aspect = 1;  // width over height
};

// Each false only when the library refused.
bool encodeGlb(const FigureRecording& frame, const MeshCamera& camera,
               std::vector<unsigned char>& out);
// ticks[k] is the figure after k ticks, secondsPerTick apart; they must have
// the same structure (FigureRecording::sameStructure) and there must be at
// least two. The scene is ticks[0]; every matrix operation whose value
// changes gets one channel, rotation or translation.
bool encodeAnimatedGlb(const std::vector<FigureRecording>& ticks, double secondsPerTick,
                       const MeshCamera& camera, std::vector<unsigned char>& out,
                       const char* animationName = "walk");
