#pragma once

class ModelerCamera;

// The GL state every frame starts from, but for the matrices, the viewport
// and the lights' positions, which setUpFrame sets.
void applyBaselineGlState();

// Starts a frame of width x height pixels in the current context: the
// baseline state, the viewport, the projection with camera on top of it and
// the scene shifted by (sampleX, sampleY) pixels right and up (one sample of
// a smoothed frame), an identity modelview in world coordinates, cleared
// buffers and the lights (also into a ray export that runs).
void setUpFrame(ModelerCamera& camera, int width, int height, double sampleX = 0,
                double sampleY = 0);
