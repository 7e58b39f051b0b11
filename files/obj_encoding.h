#pragma once

#include <string>
#include <vector>

#include "draw/figure_recording.h"

// The posed figure as Wavefront OBJ text with its .mtl: geometry in metres
// with the rest pose's feet on y = 0, as the glTF file stands it, one object
// per piece, named as the glTF names its meshes with underscores for
// spaces; vertex colours in sRGB, as readers take them, on every vertex once
// any piece is painted; the materials' colours in linear light.

// pieces in figure units; ground the lowest y of the figure at rest; joints
// the skeleton's names, which no object takes. The .obj text refers to its
// materials as mtlName (a name beside it).
void encodeObj(const std::vector<WorldPiece>& pieces, const std::vector<std::string>& joints,
               double ground, const std::string& mtlName, std::string& obj, std::string& mtl);
