#pragma once

#include <string>

#include "draw/figure_recording.h"

// The posed figure as Wavefront OBJ text with its .mtl: geometry in world
// coordinates, one object per piece, named with underscores for spaces;
// colours in linear light, on every vertex once any piece is painted.

// The .obj text refers to its materials as mtlName (a name beside it).
void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl);
