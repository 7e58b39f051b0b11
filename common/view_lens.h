#pragma once

// The interactive view's lens and size: its projection, the frames
// quorin-render draws like it, and the camera the exporters write.

// Vertical field of view, in degrees.
constexpr double kViewFieldOfViewDegrees = 30.0;
// Near and far planes while the eye is at most 50 from the look-at point
// (view/framing.h's viewDepthRange scales them beyond).
constexpr double kViewNearPlane = 1;
constexpr double kViewFarPlane = 100;
// The "Model" window's size at start-up, in pixels.
constexpr int kViewWidth = 340;
constexpr int kViewHeight = 296;
