#pragma once

#include <string>

#include "draw/figure_recording.h"

// The posed figure as Wavefront OBJ text with its .mtl: geometry in world
// coordinates, one named object per piece.

// The .obj text refers to its materials as mtlName (a name beside it).
void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl);
