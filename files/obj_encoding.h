#pragma once

#include <functional>
#include <string>

#include "draw/figure_recording.h"

// The posed figure as Wavefront OBJ text with its .mtl: geometry in world
// coordinates, one object per piece, named with underscores for spaces;
// colours in linear light, on every vertex once any piece is painted.

// The .obj text refers to its materials as mtlName (a name beside it).
// progress, when given, hears (pieces done, pieces) after each piece.
void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl, const std::function<void(int, int)>& progress = {});
