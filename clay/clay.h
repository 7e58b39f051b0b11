#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "common/vec3d.h"

// Radial falloff of sculpting and painting; b is the squared distance over
// the squared kernel radius. Any other value weighs 0.
enum class KernelType {
  InverseQuadratic = 0,  // 1 / (b + 1)
  Gaussian = 1,          // exp(-1.5 b)
  Hemisphere = 2,        // sqrt(1 - b) inside the radius, else 0
  Uniform = 3,           // 1 inside the radius, else 0
};

// Direction in which sculpting moves a vertex. Any other value acts as
// AwayFromPoint.
enum class MoveMode {
  TowardPoint = 0,
  AwayFromPoint = 1,
  AlongDirection = 2,  // Clay::moveDirection, the same for every vertex
};

// One GL drawing primitive of a clay mesh.
struct ClayStrip {
  int primitive = 0;  // 6 (GL_TRIANGLE_FAN) or 5 (GL_TRIANGLE_STRIP)
  int indexCount = 0;
  std::vector<int> indices;  // indexCount vertex indices, in sending order
};

// A latitude/longitude sphere whose connectivity is fixed at construction;
// sculpt() moves its vertices, paint() blends its vertex colours.
//
// With n segments per quarter circle, vertex 0 is the +Z pole, ring r
// (1..2n-1, polar angle r*pi/(2n)) holds 4n vertices starting at index
// 1 + (r-1)*4n in increasing azimuth from +X towards +Y, and the last vertex
// is the -Z pole. Construction is deterministic bit for bit.
//
// A segment count below 1 gives an empty mesh (no vertices, no strips); every
// operation on it is a no-op.
class Clay {
 public:
  // radius: sphere radius. segments: n, per quarter circle. color: four
  // floats (red, green, blue, alpha) copied into every vertex, or nullptr
  // for a mesh without colours (paint() then does nothing).
  Clay(double radius, int segments, const float* color = nullptr);
  virtual ~Clay();
  Clay(const Clay&) = delete;
  Clay& operator=(const Clay&) = delete;
  // A mesh made on another thread can be moved into place.
  Clay(Clay&&) = default;
  Clay& operator=(Clay&&) = default;

  // Kernel and move mode stay in force for every later sculpt() and paint().
  void setKernel(KernelType type, double radius);
  // A given direction is stored normalised; nullptr keeps the stored one.
  void setMoveMode(MoveMode mode, const Vec3d* direction = nullptr);
  void setPaintColor(const float* color);  // four floats, RGBA

  // Current kernel's weight for points p and q.
  double kernelWeight(const Vec3d& p, const Vec3d& q) const;
  // Moves every vertex by amount * weight along the move mode's direction.
  // A vertex lying exactly on point stays put in the point-relative modes;
  // AlongDirection before any direction was set moves nothing. Leaves
  // normals stale.
  void sculpt(const Vec3d& point, double amount);
  // Blends every vertex colour towards paintColor by the kernel weight.
  void paint(const Vec3d& point);
  // Creates normals if absent and recomputes them from the neighbour table.
  void computeNormals();
  // Sends every strip in immediate mode, with a material per vertex when the
  // mesh has colours. Computes normals first only if there are none yet.
  // Needs a current GL context; sets no other GL state.
  void draw();

  bool hasNormals() const { return !normals.empty(); }
  bool hasColors() const { return !colors.empty(); }

  int vertexCount = 0;
  int stripCount = 0;
  std::vector<int> neighbors;  // 4 per vertex: slots 0..3
  std::vector<Vec3d> vertices;
  std::vector<Vec3d> normals;  // empty until computeNormals()
  std::vector<float> colors;   // 4 per vertex (RGBA); empty without colour
  std::array<float, 4> paintColor{0.0f, 0.0f, 0.0f, 1.0f};  // black until set
  std::vector<ClayStrip> strips;
  KernelType kernelType = KernelType::Gaussian;
  MoveMode moveMode = MoveMode::TowardPoint;
  double kernelRadius = 1.0;
  std::optional<Vec3d> moveDirection;  // unit length once set
};

// The mesh at half the segments: every other ring and every other vertex of
// a ring of fine, as it stands (sculpted, painted), with normals of its own.
// Null when fine's segment count is odd or below 2. Kernel and move mode
// are the defaults.
std::unique_ptr<Clay> coarserClay(const Clay& fine);
