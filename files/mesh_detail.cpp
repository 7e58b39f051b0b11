#include "files/mesh_detail.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace {

// Pieces this small already are the primitives' coarsest: simplifying them
// would only dent them.
constexpr std::size_t kKeptTriangles = 400;
// The largest error the simplifier may make, as a share of a piece's size;
// beyond it the sloppy simplifier takes the piece the rest of the way.
constexpr float kClayError = 0.01f;
constexpr float kGameError = 0.05f;

// Keeps the vertices the new triangles use, in their order.
void compact(MeshGeometry& g, std::vector<std::uint32_t>& triangles) {
  std::vector<std::uint32_t> remap(g.vertexCount(), UINT32_MAX);
  for (std::uint32_t i : triangles) remap[i] = 0;
  std::uint32_t next = 0;
  const bool colours = !g.colors.empty();
  const bool texcoords = !g.texcoords.empty();
  for (std::size_t v = 0; v < remap.size(); ++v) {
    if (remap[v] == UINT32_MAX) continue;
    remap[v] = next;
    for (int k = 0; k < 3; ++k) {
      g.positions[3 * next + k] = g.positions[3 * v + k];
      g.normals[3 * next + k] = g.normals[3 * v + k];
    }
    if (colours)
      for (int k = 0; k < 4; ++k) g.colors[4 * next + k] = g.colors[4 * v + k];
    if (texcoords)
      for (int k = 0; k < 2; ++k) g.texcoords[2 * next + k] = g.texcoords[2 * v + k];
    ++next;
  }
  g.positions.resize(3 * next);
  g.normals.resize(3 * next);
  if (colours) g.colors.resize(4 * next);
  if (texcoords) g.texcoords.resize(2 * next);
  for (std::uint32_t& i : triangles) i = remap[i];
  g.triangles = std::move(triangles);
}

// Down to about target triangles, or as near as error allows.
void simplify(MeshGeometry& g, std::size_t target, float error) {
  if (target >= g.triangleCount()) return;
  const std::vector<float> positions(g.positions.begin(), g.positions.end());
  std::vector<std::uint32_t> out(g.triangles.size());
  std::size_t count =
      meshopt_simplify(out.data(), g.triangles.data(), g.triangles.size(), positions.data(),
                       g.vertexCount(), 3 * sizeof(float), 3 * target, error, 0, nullptr);
  if (count > 3 * target * 11 / 10) {
    // The careful simplifier stopped at its error: the sloppy one ignores
    // the surface's topology to reach the count.
    std::vector<std::uint32_t> sloppy(g.triangles.size());
    count = meshopt_simplifySloppy(sloppy.data(), g.triangles.data(), g.triangles.size(),
                                   positions.data(), g.vertexCount(), 3 * sizeof(float),
                                   3 * target, error, nullptr);
    out.swap(sloppy);
  }
  out.resize(count);
  compact(g, out);
}

// Triangles in the order a GPU's vertex cache likes, vertices in the order
// the triangles first use them: faster to draw, and far smaller compressed.
void reorder(MeshGeometry& g) {
  if (g.triangles.empty()) return;
  std::vector<std::uint32_t> triangles(g.triangles.size());
  meshopt_optimizeVertexCache(triangles.data(), g.triangles.data(), g.triangles.size(),
                              g.vertexCount());
  std::vector<unsigned int> remap(g.vertexCount());
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), triangles.data(),
                                                            triangles.size(), g.vertexCount());
  meshopt_remapIndexBuffer(g.triangles.data(), triangles.data(), triangles.size(), remap.data());
  const auto move = [&](auto& values, std::size_t size) {
    auto moved = values;
    meshopt_remapVertexBuffer(moved.data(), values.data(), g.vertexCount(),
                              size * sizeof(values[0]), remap.data());
    moved.resize(used * size);
    values.swap(moved);
  };
  if (!g.colors.empty()) move(g.colors, 4);
  if (!g.texcoords.empty()) move(g.texcoords, 2);
  move(g.normals, 3);
  move(g.positions, 3);
}

// The sloppy simplifier joins vertices from both sides of a painted clay's
// seam: such a triangle reads its low columns one period on instead of
// across the whole image.
void mendSeam(WorldPiece& piece) {
  MeshGeometry& g = piece.geometry;
  const PaintImage& image = piece.paint;
  if (g.texcoords.empty() || image.period == 0) return;
  std::map<std::uint32_t, std::uint32_t> copies;
  for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    std::uint32_t* corner = &g.triangles[t];
    float low = INFINITY, high = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      low = std::min(low, g.texcoords[2 * corner[k]]);
      high = std::max(high, g.texcoords[2 * corner[k]]);
    }
    if (high - low <= image.period / 2) continue;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = corner[k];
      const float u = g.texcoords[2 * v] + image.period;
      if (u - image.period >= high - image.period / 2 || u > image.width - 0.5f) continue;
      auto found = copies.find(v);
      if (found == copies.end()) {
        const auto copy = static_cast<std::uint32_t>(g.vertexCount());
        for (int i = 0; i < 3; ++i) g.positions.push_back(g.positions[3 * v + i]);
        for (int i = 0; i < 3; ++i) g.normals.push_back(g.normals[3 * v + i]);
        if (!g.colors.empty())
          for (int i = 0; i < 4; ++i) g.colors.push_back(g.colors[4 * v + i]);
        g.texcoords.insert(g.texcoords.end(), {u, g.texcoords[2 * v + 1]});
        found = copies.emplace(v, copy).first;
      }
      corner[k] = found->second;
    }
  }
}

}  // namespace

double clayShare(Quality quality) {
  switch (quality) {
    case Quality::High:
      return 0.22;
    case Quality::Medium:
      return 0.15;
    case Quality::Low:
      return 0.1;
    case Quality::Poor:
      return 0.07;
  }
  return 0.2;
}

namespace {

void simplifyAll(std::vector<WorldPiece>& pieces, const std::vector<bool>& isClay,
                 Quality quality, bool game) {
  if (!game) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      MeshGeometry& g = pieces[i].geometry;
      if (isClay[i])
        simplify(g, static_cast<std::size_t>(g.triangleCount() * clayShare(quality)), kClayError);
    }
    return;
  }
  // The small pieces whole, the others sharing what is left in proportion;
  // again with a smaller share while the simplifier falls short.
  std::size_t small = 0, large = 0;
  for (const WorldPiece& p : pieces)
    (p.geometry.triangleCount() <= kKeptTriangles ? small : large) += p.geometry.triangleCount();
  if (small + large <= static_cast<std::size_t>(kGameTriangles) || large == 0) return;
  const double budget = std::max(0.0, 0.95 * kGameTriangles - static_cast<double>(small));
  double share = budget / static_cast<double>(large);
  for (int round = 0; round < 4; ++round) {
    std::size_t total = 0;
    for (WorldPiece& p : pieces) {
      MeshGeometry& g = p.geometry;
      if (g.triangleCount() > kKeptTriangles)
        simplify(g, std::max<std::size_t>(kKeptTriangles / 4, g.triangleCount() * share),
                 kGameError);
      total += g.triangleCount();
    }
    if (total <= static_cast<std::size_t>(kGameTriangles)) return;
    share = 0.9 * static_cast<double>(kGameTriangles) / static_cast<double>(total);
  }
}

}  // namespace

void simplifyPieces(std::vector<WorldPiece>& pieces, const std::vector<bool>& isClay,
                    Quality quality, bool game) {
  simplifyAll(pieces, isClay, quality, game);
  for (WorldPiece& p : pieces) {
    mendSeam(p);
    reorder(p.geometry);
  }
}

std::vector<bool> clayPieces(const std::vector<WorldPiece>& pieces,
                             const FigureRecording& recording) {
  std::set<std::string> clay;
  for (const RecordedPart& part : recording.parts)
    if (part.clay) clay.insert(part.piece);
  std::vector<bool> out;
  for (const WorldPiece& p : pieces) out.push_back(clay.count(p.name) > 0);
  return out;
}
