#pragma once

#include <cstdint>
#include <vector>

#include "draw/frame_recorder.h"

// Triangles of a mesh piece: positions and normals, three doubles per vertex;
// colours (four floats per vertex, red, green, blue, alpha) only for a piece
// with vertex colours; three vertex indices per triangle, counter-clockwise
// seen from the side its normals face.
struct MeshGeometry {
  std::vector<double> positions;
  std::vector<double> normals;
  std::vector<float> colors;
  std::vector<std::uint32_t> triangles;

  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t triangleCount() const { return triangles.size() / 3; }
};

// Appends what GLU draws for shape with a fill style, smooth normals and
// texture coordinates on (the primitives' settings): the same vertices in the
// same strips and fans, every quad of a strip as two triangles (the
// degenerate ones at a sphere's poles included, as GL counts them). No
// vertex is shared between two strips or fans, as none is in GL.
void appendGluShape(const GluShape& shape, MeshGeometry& out);
