/*
 * Reduces a piece's paints to one colour and converts normals and colours to the form mesh files
 * store.
 */
#include "files/mesh_encoding.h"

#include <cmath>
#include <map>

#include "draw/figure_recording.h"

Color mainColor(const WorldPiece& piece) {
  if (!piece.vertexColors) return piece.color;
  // Each paint counted once per vertex that carries it, found again by its
  // first vertex.
  std::map<std::array<float, 4>, std::size_t> counts;
  const std::vector<float>& c = piece.geometry.colors;
  for (std::size_t i = 0; i + 3 < c.size(); i += 4) ++counts[{c[i], c[i + 1], c[i + 2], c[i + 3]}];
  Color out = piece.color;
  // Only a strictly higher count wins, so a tie goes to the paint that sorts first in the map, and
  // a painted piece with an empty colour list keeps its material's.
  std::size_t most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) most = count, out = colour;
  return out;
}

std::vector<float> unitNormals(const std::vector<double>& normals) {
  std::vector<float> out(normals.size());
  for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
    const double n[3] = {normals[i], normals[i + 1], normals[i + 2]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A zero normal stays zero instead of becoming NaN.
    for (int k = 0; k < 3; ++k) out[i + k] = static_cast<float>(length > 0 ? n[k] / length : n[k]);
  }
  return out;
}

float linearFromSrgb(float c) {
  // Near black the curve is a straight line; above that, 0.5 gives about 0.214.
  return c <= 0.04045f ? c / 12.92f : static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

Color linearColor(const Color& c) {
  return {linearFromSrgb(c[0]), linearFromSrgb(c[1]), linearFromSrgb(c[2]), c[3]};
}
