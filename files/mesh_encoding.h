#pragma once

#include <array>
#include <vector>

// What the glTF and OBJ encoders share.

using Color = std::array<float, 4>;

struct WorldPiece;
// A piece's main colour, sRGB: its material's, or for a painted piece the
// paint most of its vertices carry (skin for the head, not the white it is
// drawn under), so that a reader showing materials alone shows it right.
Color mainColor(const WorldPiece& piece);

// Unit normals in single precision, as the files store them.
std::vector<float> unitNormals(const std::vector<double>& normals);

// An sRGB-encoded colour value (0 to 1) in linear light, which both files
// hold: the sRGB transfer function, not a power of 2.2.
float linearFromSrgb(float value);
// Red, green and blue so; alpha as it is.
Color linearColor(const Color& color);
