#include "draw/glu_tessellation.h"

#include <cmath>

#include "common/transform.h"

namespace {

// A ring of vertices around the shape's axis: slices of them from first
// on, or one point (a pole) that every slice shares.
struct Ring {
  std::uint32_t first;
  bool point;
};

struct Builder {
  MeshGeometry& out;
  int slices;

  std::uint32_t vertex(double x, double y, double z, double nx, double ny, double nz) {
    const auto index = static_cast<std::uint32_t>(out.vertexCount());
    out.positions.insert(out.positions.end(), {x, y, z});
    out.normals.insert(out.normals.end(), {nx, ny, nz});
    return index;
  }
  std::uint32_t at(const Ring& r, int i) const {
    return r.point ? r.first : r.first + static_cast<std::uint32_t>(i % slices);
  }
  // A triangle with area: none whose corners meet (a cone's tip).
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const double* p = out.positions.data();
    auto same = [p](std::uint32_t u, std::uint32_t v) {
      return u == v || (p[3 * u] == p[3 * v] && p[3 * u + 1] == p[3 * v + 1] &&
                        p[3 * u + 2] == p[3 * v + 2]);
    };
    if (same(a, b) || same(b, c) || same(a, c)) return;
    out.triangles.insert(out.triangles.end(), {a, b, c});
  }
  // GLU's quad strip between two rings, its even vertices on a and its odd
  // ones on b: quad k is a_k, b_k, b_k+1, a_k+1, split as GL splits it.
  void strip(const Ring& a, const Ring& b) {
    for (int k = 0; k < slices; ++k) {
      triangle(at(a, k), at(b, k), at(b, k + 1));
      triangle(at(b, k + 1), at(a, k + 1), at(a, k));
    }
  }
};

// GLU's angle tables. GLU repeats entry 0 as entry n to close its strips;
// a welded ring closes on its first vertex instead.
void angleTable(int slices, std::vector<double>& sines, std::vector<double>& cosines) {
  sines.resize(static_cast<std::size_t>(slices));
  cosines.resize(sines.size());
  for (int i = 0; i < slices; ++i) {
    const double angle = 2 * kPi * i / slices;
    sines[i] = std::sin(angle);
    cosines[i] = std::cos(angle);
  }
}

void sphere(const GluShape& s, Builder& b) {
  const int slices = s.slices;
  const int stacks = s.stacks;
  std::vector<double> sinA, cosA;
  angleTable(slices, sinA, cosA);
  // Ring j lies at the polar angle pi j / stacks, from +z; the first and
  // last are the poles, where GLU's strips come to a point.
  std::vector<Ring> rings(stacks + 1);
  for (int j = 0; j <= stacks; ++j) {
    const double polar = kPi * j / stacks;
    const double sinB = std::sin(polar), cosB = std::cos(polar);
    const bool pole = j == 0 || j == stacks;
    rings[j] = {static_cast<std::uint32_t>(b.out.vertexCount()), pole};
    if (pole) {
      b.vertex(0, 0, s.radius * cosB, 0, 0, cosB);
      continue;
    }
    for (int i = 0; i < slices; ++i)
      b.vertex(s.radius * sinB * sinA[i], s.radius * sinB * cosA[i], s.radius * cosB,
               sinA[i] * sinB, cosA[i] * sinB, cosB);
  }
  // GLU's strip for each stack has the ring nearer -z on its even vertices.
  for (int j = 0; j < stacks; ++j) b.strip(rings[j + 1], rings[j]);
}

void cylinderSide(const GluShape& s, Builder& b) {
  const int slices = s.slices;
  const int stacks = s.stacks;
  std::vector<double> sinA, cosA;
  angleTable(slices, sinA, cosA);
  const double delta = s.radius - s.topRadius;
  const double length = std::sqrt(delta * delta + s.height * s.height);
  // A cylinder of no height and no slope has no direction; GLU divides by
  // zero there too, and what it draws then is degenerate.
  const double zNormal = length > 0 ? delta / length : 0;
  const double xyNormal = length > 0 ? s.height / length : 1;
  std::vector<Ring> rings(stacks + 1);
  for (int j = 0; j <= stacks; ++j) {
    const double z = j * s.height / stacks;
    const double r = s.radius - delta * (static_cast<double>(j) / stacks);
    rings[j] = {static_cast<std::uint32_t>(b.out.vertexCount()), false};
    for (int i = 0; i < slices; ++i)
      b.vertex(r * sinA[i], r * cosA[i], z, xyNormal * sinA[i], xyNormal * cosA[i], zNormal);
  }
  for (int j = 0; j < stacks; ++j) b.strip(rings[j], rings[j + 1]);
}

void disk(const GluShape& s, Builder& b) {
  const int slices = s.slices;
  const int loops = s.stacks;
  std::vector<double> sinA, cosA;
  angleTable(slices, sinA, cosA);
  const double nz = s.inside ? -1 : 1;
  const double outer = s.radius;
  // Ring m lies at GLU's radius for loop m, from the rim inwards; the centre
  // closes the innermost one.
  const Ring centre{b.vertex(0, 0, s.z, 0, 0, nz), true};
  std::vector<Ring> rings(loops);
  for (int m = 0; m < loops; ++m) {
    const double r = outer - outer * (static_cast<double>(m) / loops);
    rings[m] = {static_cast<std::uint32_t>(b.out.vertexCount()), false};
    for (int i = 0; i < slices; ++i) b.vertex(r * sinA[i], r * cosA[i], s.z, 0, 0, nz);
  }
  // The innermost loop, a fan about the centre, turning the way that faces
  // the normal.
  const Ring& inner = rings[loops - 1];
  for (int k = 0; k < slices; ++k) {
    if (s.inside)
      b.triangle(centre.first, b.at(inner, k), b.at(inner, k + 1));
    else
      b.triangle(centre.first, b.at(inner, slices - k), b.at(inner, slices - k - 1));
  }
  // Then the rings from the rim inwards, each a strip that starts on its
  // outer edge facing out (+z) and on its inner edge facing in.
  for (int j = 0; j < loops - 1; ++j) {
    if (s.inside)
      b.strip(rings[j + 1], rings[j]);
    else
      b.strip(rings[j], rings[j + 1]);
  }
}

}  // namespace

void appendGluShape(const GluShape& shape, MeshGeometry& out) {
  if (shape.slices < 1 || shape.stacks < 1) return;
  Builder builder{out, shape.slices};
  switch (shape.kind) {
    case GluShape::Sphere:
      sphere(shape, builder);
      break;
    case GluShape::CylinderSide:
      cylinderSide(shape, builder);
      break;
    case GluShape::Disk:
      disk(shape, builder);
      break;
  }
}
