#pragma once

#include <vector>

#include "clay/clay.h"
#include "model/figure.h"
#include "view/framing.h"

// Where the figure is: spheres that hold every part ZemmoModel::draw draws,
// following the same chain of transforms, so Frame Figure can fit the
// figure at its current pose. Conservative: each sphere may be larger than
// its part, never smaller.

// A sphere holding every vertex of a clay piece, in the piece's own frame.
BoundingSphere clayBounds(const Clay& clay);

// The sculpted pieces' own bounds.
struct PieceBounds {
  BoundingSphere head, ear, eye, hair, cap, shoe;
};

// The spheres of the figure posed by f, in world coordinates.
std::vector<BoundingSphere> figureBounds(const FigureArgs& f, const PieceBounds& pieces);
