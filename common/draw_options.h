#pragma once

// How the view draws: the View menu's choices, as plain types that any layer
// (the option parser included) can name without pulling in GL.

// Polygon fill and shading of every primitive.
enum class DrawMode { Normal = 1, Wireframe = 2, FlatShaded = 3 };

// Tessellation of the spheres and cylinders; slicesForQuality gives the counts.
enum class Quality { High = 0, Medium = 1, Low = 2, Poor = 3 };
