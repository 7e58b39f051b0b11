/*
 * Builds a sphere mesh from sine and cosine tables, then deforms, colours, shades and draws it in
 * place. The constructor fixes the vertex numbering, and the strips and the neighbour table both
 * refer to vertices by those indices, so the three must change together. Sculpting and painting
 * share one kernel weight, taken from each vertex's current position, so earlier strokes affect
 * where later ones act. Normals are a cache: sculpting does not refresh them and drawing fills
 * them only when absent, so a caller must run computeNormals() after sculpting to see correct
 * shading. coarserClay() relies on the same numbering to pick vertices out of a finer mesh.
 */
#include "clay/clay.h"

#include <GL/gl.h>

#include <cmath>

// draw() hands Vec3d to GL as a pointer to three doubles.
static_assert(sizeof(Vec3d) == 3 * sizeof(double), "Vec3d must be three packed doubles");

Clay::Clay(double radius, int segments, const float* color) {
  setKernel(KernelType::Gaussian, 1.0);
  setMoveMode(MoveMode::TowardPoint, nullptr);
  if (segments < 1) return;

  const int n = segments;
  const int ringSize = 4 * n;
  const int ringCount = 2 * n - 1;

  // Angle tables: only first-quadrant sines are computed, every other entry
  // is a copy or a negation, so the quadrants mirror each other exactly.
  // Where two stores coincide the later one wins (it fixes signed zeros).
  std::vector<double> S(4 * n + 1), C(4 * n + 1);
  // Entry j stands for j steps of 90/n degrees. With n = 2, j = 1 puts sin 45 in S[1], S[3], C[1]
  // and C[7], and its negative in S[5], S[7], C[3] and C[5].
  for (int j = 0; j <= n; ++j) {
    const double s =
        std::sin((static_cast<double>(j) * 1.5707963267948966) / static_cast<double>(n));
    S[j] = s;
    S[2 * n - j] = s;
    S[2 * n + j] = -s;
    S[4 * n - j] = -s;
    C[n - j] = s;
    C[n + j] = -s;
    C[3 * n - j] = -s;
    C[3 * n + j] = s;
  }

  // Vertices: pole, rings from +Z down, pole.
  vertexCount = ringSize * ringCount + 2;
  const int last = vertexCount - 1;
  vertices.resize(vertexCount);
  vertices[0] = Vec3d{0.0, 0.0, radius};
  for (int r = 1; r <= ringCount; ++r) {
    const double ringRadius = S[r] * radius;
    const double z = C[r] * radius;
    Vec3d* ring = &vertices[1 + (r - 1) * ringSize];
    for (int k = 0; k < ringSize; ++k) ring[k] = Vec3d{ringRadius * C[k], ringRadius * S[k], z};
  }
  vertices[last] = Vec3d{0.0, 0.0, -radius};

  // Strips: a fan around each pole, a closed triangle strip between rings.
  stripCount = 2 * n;
  strips.resize(stripCount);
  {
    ClayStrip& fan = strips[0];
    fan.primitive = GL_TRIANGLE_FAN;
    fan.indices.reserve(ringSize + 2);
    // For n = 1 this gives 0 1 2 3 4, and the extra 1 below closes the fan.
    for (int i = 0; i <= ringSize; ++i) fan.indices.push_back(i);
    fan.indices.push_back(1);
  }
  for (int s = 1; s <= 2 * n - 2; ++s) {
    ClayStrip& strip = strips[s];
    strip.primitive = GL_TRIANGLE_STRIP;
    strip.indices.reserve(2 * ringSize + 2);
    // First index of ring s; adding ringSize reaches the same azimuth on the next ring down.
    const int t = 1 + (s - 1) * ringSize;
    for (int k = 0; k <= ringSize; ++k) {
      const int kk = k % ringSize;  // k == ringSize closes the seam
      strip.indices.push_back(t + kk);
      strip.indices.push_back(t + ringSize + kk);
    }
  }
  {
    ClayStrip& fan = strips[stripCount - 1];
    fan.primitive = GL_TRIANGLE_FAN;
    fan.indices.reserve(ringSize + 2);
    // Counts down through the last ring, so these triangles also wind counter-clockwise seen from
    // outside. For n = 1 the order is 5 4 3 2 1 4.
    for (int i = 0; i <= ringSize; ++i) fan.indices.push_back(last - i);
    fan.indices.push_back(last - 1);
  }
  for (ClayStrip& strip : strips) strip.indexCount = static_cast<int>(strip.indices.size());

  // Neighbour table: slots (0 - 1) x (2 - 3) give the outward normal.
  neighbors.resize(4 * static_cast<size_t>(vertexCount));
  // The pole has no ring of its own, so it borrows ring 1 at quarter turns: +Y minus -Y, crossed
  // with -X minus +X, points to +Z.
  neighbors[0] = n + 1;
  neighbors[1] = 3 * n + 1;
  neighbors[2] = 2 * n + 1;
  neighbors[3] = 1;
  for (int r = 1; r <= ringCount; ++r) {
    const int first = 1 + (r - 1) * ringSize;
    for (int k = 0; k < ringSize; ++k) {
      int* slot = &neighbors[4 * static_cast<size_t>(first + k)];
      // Next minus previous azimuth, crossed with upper minus lower ring, points outward. The
      // modulo wraps the seam, and the end rings use the poles as their missing neighbour.
      slot[0] = first + (k + 1) % ringSize;
      slot[1] = first + (k + ringSize - 1) % ringSize;
      slot[2] = r == 1 ? 0 : first + k - ringSize;
      slot[3] = r == ringCount ? last : first + k + ringSize;
    }
  }
  int* pole = &neighbors[4 * static_cast<size_t>(last)];
  // The last ring starts at last - 4n. The X pair is swapped relative to the top pole, which turns
  // the cross product to -Z.
  pole[0] = last - 3 * n;
  pole[1] = last - n;
  pole[2] = last - 4 * n;
  pole[3] = last - 2 * n;

  // Colours
  if (color) {
    colors.resize(4 * static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i)
      for (int c = 0; c < 4; ++c) colors[4 * static_cast<size_t>(i) + c] = color[c];
  }
}

Clay::~Clay() = default;

void Clay::setKernel(KernelType type, double radius) {
  kernelType = type;
  kernelRadius = radius;
}

void Clay::setMoveMode(MoveMode mode, const Vec3d* direction) {
  moveMode = mode;
  if (direction) {
    Vec3d unit;
    vecNormalize(*direction, unit);
    moveDirection = unit;
  }
}

void Clay::setPaintColor(const float* color) {
  for (int c = 0; c < 4; ++c) paintColor[c] = color[c];
}

double Clay::kernelWeight(const Vec3d& p, const Vec3d& q) const {
  Vec3d d;
  vecSub(p, q, d);
  // At distance 1 with radius 2, b is 0.25: the weights are 0.8, about 0.69, about 0.87 and 1, in
  // case order.
  const double b = vecLengthSquared(d) / (kernelRadius * kernelRadius);
  switch (kernelType) {
    case KernelType::InverseQuadratic:
      return 1.0 / (b + 1.0);
    case KernelType::Gaussian:
      return std::exp(-1.5 * b);
    case KernelType::Hemisphere:
      return b < 1.0 ? std::sqrt(1.0 - b) : 0.0;
    case KernelType::Uniform:
      return b < 1.0 ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

void Clay::sculpt(const Vec3d& point, double amount) {
  const bool along = moveMode == MoveMode::AlongDirection;
  // Never having been given a direction, AlongDirection has nowhere to go.
  if (along && !moveDirection) return;

  Vec3d step{0.0, 0.0, 0.0};
  // One step serves all vertices here; the point-relative modes overwrite it for each vertex.
  if (along) vecScale(amount, *moveDirection, step);
  for (int i = 0; i < vertexCount; ++i) {
    Vec3d& v = vertices[i];
    if (!along) {
      if (moveMode == MoveMode::TowardPoint)
        vecSub(point, v, step);
      else
        vecSub(v, point, step);
      // A vertex on the point has no direction to move in; normalising the
      // zero offset would turn it into NaN.
      if (vecLengthSquared(step) == 0.0) continue;
      vecNormalize(step, step);
      vecScale(amount, step, step);
    }
    Vec3d moved;
    // The weight is read before v changes and depends on no other vertex, so updating in place is
    // independent of vertex order.
    vecScale(kernelWeight(v, point), step, moved);
    vecAdd(v, moved, v);
  }
}

void Clay::paint(const Vec3d& point) {
  if (!hasColors()) return;
  for (int i = 0; i < vertexCount; ++i) {
    // Weights lie between 0 and 1, so each channel, alpha included, stays between its old value
    // and the paint's.
    const double w = kernelWeight(vertices[i], point);
    float* color = &colors[4 * static_cast<size_t>(i)];
    for (int c = 0; c < 4; ++c)
      color[c] = static_cast<float>(w * paintColor[c] + (1.0 - w) * color[c]);
  }
}

void Clay::computeNormals() {
  if (!hasNormals()) normals.resize(vertexCount);
  for (int i = 0; i < vertexCount; ++i) {
    const int* slot = &neighbors[4 * static_cast<size_t>(i)];
    Vec3d across, along;
    // The vertex's own position plays no part; only its four neighbours set the normal.
    vecSub(vertices[slot[0]], vertices[slot[1]], across);
    vecSub(vertices[slot[2]], vertices[slot[3]], along);
    vecCross(across, along, normals[i]);
    vecNormalize(normals[i], normals[i]);
  }
}

void Clay::draw() {
  if (!hasNormals()) computeNormals();
  const bool colored = hasColors();
  for (const ClayStrip& strip : strips) {
    glBegin(static_cast<GLenum>(strip.primitive));
    for (int i : strip.indices) {
      if (colored)
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, &colors[4 * static_cast<size_t>(i)]);
      // glVertex3dv takes the current normal and material with it, so both must be sent first.
      glNormal3dv(&normals[i].x);
      glVertex3dv(&vertices[i].x);
    }
    glEnd();
  }
}

std::unique_ptr<Clay> coarserClay(const Clay& fine) {
  // stripCount is 2n: a fan, 2n - 2 strips between rings, a fan.
  const int n = fine.stripCount / 2;
  // Halving needs an even n, and the index arithmetic below needs the full sphere layout: n = 2
  // must have 26 vertices.
  if (n < 2 || n % 2 != 0 || fine.vertexCount != 4 * n * (2 * n - 1) + 2) return nullptr;
  const float none[4] = {0, 0, 0, 0};
  // The radius and the zero colour are placeholders, overwritten below for every vertex; a
  // non-null colour only makes the constructor allocate the array.
  auto coarse = std::make_unique<Clay>(1.0, n / 2, fine.hasColors() ? none : nullptr);
  const int fineRing = 4 * n, coarseRing = 2 * n;
  // Coarse ring r is fine ring 2r, coarse vertex k of a ring fine vertex 2k.
  const auto fineIndex = [&](int coarseIndex) {
    if (coarseIndex == 0) return 0;
    if (coarseIndex == coarse->vertexCount - 1) return fine.vertexCount - 1;
    // From n = 2 to n = 1, coarse index 2 gives r = 1 and k = 1, hence fine index 1 + 8 + 2 = 11,
    // the third vertex of fine ring 2.
    const int r = (coarseIndex - 1) / coarseRing + 1, k = (coarseIndex - 1) % coarseRing;
    return 1 + (2 * r - 1) * fineRing + 2 * k;
  };
  for (int i = 0; i < coarse->vertexCount; ++i) {
    const auto f = static_cast<size_t>(fineIndex(i));
    coarse->vertices[static_cast<size_t>(i)] = fine.vertices[f];
    if (fine.hasColors())
      for (int c = 0; c < 4; ++c)
        coarse->colors[4 * static_cast<size_t>(i) + c] = fine.colors[4 * f + c];
  }
  // Must follow the copy, since normals come from the final positions and the coarse mesh's own,
  // wider-spaced neighbours.
  coarse->computeNormals();
  return coarse;
}
