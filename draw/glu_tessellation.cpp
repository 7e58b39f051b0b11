#include "draw/glu_tessellation.h"

#include <cmath>

#include "common/transform.h"

namespace {

struct Builder {
  MeshGeometry& out;

  std::uint32_t vertex(double x, double y, double z, double nx, double ny, double nz) {
    const auto index = static_cast<std::uint32_t>(out.vertexCount());
    out.positions.insert(out.positions.end(), {x, y, z});
    out.normals.insert(out.normals.end(), {nx, ny, nz});
    return index;
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    out.triangles.insert(out.triangles.end(), {a, b, c});
  }
  // GL_QUAD_STRIP from first on, count vertices: quad k is 2k, 2k+1, 2k+3,
  // 2k+2.
  void quadStrip(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t k = 0; 2 * k + 3 < count; ++k) {
      const std::uint32_t a = first + 2 * k;
      triangle(a, a + 1, a + 3);
      triangle(a + 3, a + 2, a);
    }
  }
  // GL_TRIANGLE_FAN from first on, count vertices.
  void fan(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t k = 1; k + 1 < count; ++k) triangle(first, first + k, first + k + 1);
  }
};

// GLU's angle tables: entry n repeats entry 0, so a strip closes exactly.
void angleTable(int slices, std::vector<double>& sines, std::vector<double>& cosines) {
  sines.resize(static_cast<std::size_t>(slices) + 1);
  cosines.resize(sines.size());
  for (int i = 0; i < slices; ++i) {
    const double angle = 2 * kPi * i / slices;
    sines[i] = std::sin(angle);
    cosines[i] = std::cos(angle);
  }
  sines[slices] = sines[0];
  cosines[slices] = cosines[0];
}

void sphere(const GluShape& s, Builder& b) {
  const int slices = s.slices;
  const int stacks = s.stacks;
  std::vector<double> sinA, cosA;
  angleTable(slices, sinA, cosA);
  std::vector<double> sinB(stacks + 1), cosB(stacks + 1);
  for (int j = 0; j <= stacks; ++j) {
    const double angle = kPi * j / stacks;
    sinB[j] = std::sin(angle);
    cosB[j] = std::cos(angle);
  }
  // With texture coordinates GLU draws the poles as strips too, not fans.
  for (int j = 0; j < stacks; ++j) {
    // The poles come to a point.
    const double ringHigh = j + 1 == stacks ? 0 : sinB[j + 1];
    const double ringLow = j == 0 ? 0 : sinB[j];
    const auto first = static_cast<std::uint32_t>(b.out.vertexCount());
    for (int i = 0; i <= slices; ++i) {
      b.vertex(s.radius * ringHigh * sinA[i], s.radius * ringHigh * cosA[i], s.radius * cosB[j + 1],
               sinA[i] * sinB[j + 1], cosA[i] * sinB[j + 1], cosB[j + 1]);
      b.vertex(s.radius * ringLow * sinA[i], s.radius * ringLow * cosA[i], s.radius * cosB[j],
               sinA[i] * sinB[j], cosA[i] * sinB[j], cosB[j]);
    }
    b.quadStrip(first, static_cast<std::uint32_t>(2 * (slices + 1)));
  }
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
  for (int j = 0; j < stacks; ++j) {
    const double zLow = j * s.height / stacks;
    const double zHigh = (j + 1) * s.height / stacks;
    const double rLow = s.radius - delta * (static_cast<double>(j) / stacks);
    const double rHigh = s.radius - delta * (static_cast<double>(j + 1) / stacks);
    const auto first = static_cast<std::uint32_t>(b.out.vertexCount());
    for (int i = 0; i <= slices; ++i) {
      const double nx = xyNormal * sinA[i], ny = xyNormal * cosA[i];
      b.vertex(rLow * sinA[i], rLow * cosA[i], zLow, nx, ny, zNormal);
      b.vertex(rHigh * sinA[i], rHigh * cosA[i], zHigh, nx, ny, zNormal);
    }
    b.quadStrip(first, static_cast<std::uint32_t>(2 * (slices + 1)));
  }
}

void disk(const GluShape& s, Builder& b) {
  const int slices = s.slices;
  const int loops = s.stacks;
  std::vector<double> sinA, cosA;
  angleTable(slices, sinA, cosA);
  const double nz = s.inside ? -1 : 1;
  const double outer = s.radius;
  // The innermost loop is a fan about the centre.
  {
    const double r = outer - outer * (static_cast<double>(loops - 1) / loops);
    const auto first = b.vertex(0, 0, s.z, 0, 0, nz);
    for (int k = 0; k <= slices; ++k) {
      const int i = s.inside ? k : slices - k;
      b.vertex(r * sinA[i], r * cosA[i], s.z, 0, 0, nz);
    }
    b.fan(first, static_cast<std::uint32_t>(slices + 2));
  }
  // Then the rings from the rim inwards, each a strip that starts on its
  // outer edge facing out (+z) and on its inner edge facing in.
  for (int j = 0; j < loops - 1; ++j) {
    const double rOuter = outer - outer * (static_cast<double>(j) / loops);
    const double rInner = outer - outer * (static_cast<double>(j + 1) / loops);
    const auto first = static_cast<std::uint32_t>(b.out.vertexCount());
    for (int i = 0; i <= slices; ++i) {
      const double r1 = s.inside ? rInner : rOuter;
      const double r2 = s.inside ? rOuter : rInner;
      b.vertex(r1 * sinA[i], r1 * cosA[i], s.z, 0, 0, nz);
      b.vertex(r2 * sinA[i], r2 * cosA[i], s.z, 0, 0, nz);
    }
    b.quadStrip(first, static_cast<std::uint32_t>(2 * (slices + 1)));
  }
}

}  // namespace

void appendGluShape(const GluShape& shape, MeshGeometry& out) {
  if (shape.slices < 1 || shape.stacks < 1) return;
  Builder builder{out};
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
