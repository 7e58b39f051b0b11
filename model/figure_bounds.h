#pragma once

#include <vector>

#include "clay/clay.h"
#include "draw/figure_recording.h"
#include "view/framing.h"

// Where the figure is: spheres that hold every part of a recording of its
// drawing, so that Frame Figure fits the figure as drawn. Conservative for
// the figure's transforms (rotations, and scales applied before them): each
// sphere may be larger than its part, never smaller.

// A sphere holding every vertex of a clay piece, in the piece's own frame.
BoundingSphere clayBounds(const Clay& clay);

// The spheres of every part recorded, in the recording's root coordinates.
std::vector<BoundingSphere> recordingBounds(const FigureRecording& recording);
