#pragma once

#include <vector>

#include "common/draw_options.h"
#include "draw/figure_recording.h"
#include "files/mesh_options.h"

// How many triangles a mesh file spends on the figure. The primitives come
// tessellated at the drawing quality already; the sculpted pieces (the clay,
// far finer than any primitive) are simplified to a share of their
// triangles that falls with the quality. The game level simplifies every
// piece large enough to lose triangles, so that the whole figure fits in
// kGameTriangles.

// The share of a clay piece's triangles a file keeps at quality.
double clayShare(Quality quality);

// Simplifies pieces in place: clay pieces (isClay) to clayShare(quality),
// or with game everything to fit kGameTriangles. Each piece keeps its
// surviving vertices in their order, with their normals and colours.
void simplifyPieces(std::vector<WorldPiece>& pieces, const std::vector<bool>& isClay,
                    Quality quality, bool game);

// Which pieces of a recording are clay, by name: those whose parts are.
std::vector<bool> clayPieces(const std::vector<WorldPiece>& pieces,
                             const FigureRecording& recording);
