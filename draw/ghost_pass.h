#pragma once

#include <functional>

// Draws what draw draws (at the current transforms, setting its own
// materials) as a faint ghost over the frame already drawn: lit as usual,
// washed toward colour and blended in at a fixed opacity, hidden wherever
// the frame is nearer. Each pixel of the ghost is blended once, however
// many of its surfaces lie on it: a first pass lays down only its depth.
// The pieces drawn reach no piece listener. GL state is restored; the
// depth buffer keeps the ghost's nearest surfaces.
void drawGhost(const float colour[3], const std::function<void()>& draw);

// How much of the ghost's own lit colour stays, and its opacity.
constexpr float kGhostShading = 0.45f;
constexpr float kGhostOpacity = 0.4f;
