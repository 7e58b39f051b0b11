#pragma once

#include <array>
#include <vector>

// What the glTF and OBJ encoders share.

using Color = std::array<float, 4>;
// The material of a piece with vertex colours: they carry the colour.
constexpr Color kPaintedBase = {1, 1, 1, 1};

// Unit normals in single precision, as the files store them.
std::vector<float> unitNormals(const std::vector<double>& normals);

// An sRGB-encoded colour value (0 to 1) in linear light, which both files
// hold: the sRGB transfer function, not a power of 2.2.
float linearFromSrgb(float value);
// Red, green and blue so; alpha as it is.
Color linearColor(const Color& color);
