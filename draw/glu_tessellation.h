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
  // Two per vertex, in texels of the piece's paint image (column, row);
  // empty but for painted clay.
  std::vector<float> texcoords;
  std::vector<std::uint32_t> triangles;

  std::size_t vertexCount() const { return positions.size() / 3; }
  std::size_t triangleCount() const { return triangles.size() / 3; }
};

// Appends the surface GLU draws for shape with a fill style, smooth normals
// and texture coordinates on (the primitives' settings), welded: its points
// and normals, and its triangles wound as GL splits GLU's strips and fans,
// but each point once (GLU repeats a ring's first vertex to close it, and a
// pole once per slice), so the shape is one connected surface with its
// poles as fans. Triangles whose corners meet (at the poles) are left out.
void appendGluShape(const GluShape& shape, MeshGeometry& out);
