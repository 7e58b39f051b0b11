#include "model/figure_bounds.h"

#include <algorithm>
#include <cmath>

namespace {

// A sphere of the part's own frame carried by t: its centre moved, its
// radius by the largest stretch of t's linear part.
BoundingSphere carried(const Transform& t, const BoundingSphere& s) {
  const double centre[3] = {s.x, s.y, s.z};
  double moved[3];
  t.applyPoint(centre, moved);
  return {moved[0], moved[1], moved[2], s.radius * t.largestStretch()};
}

// The spheres that hold one GLU shape in its own frame. A cylinder's side
// runs along +z from 0 to height; short slices keep the spheres close to it.
void shapeBounds(const GluShape& shape, std::vector<BoundingSphere>& out) {
  switch (shape.kind) {
    case GluShape::Sphere:
      out.push_back({0, 0, 0, std::fabs(shape.radius)});
      return;
    case GluShape::Disk:
      out.push_back({0, 0, shape.z, std::fabs(shape.radius)});
      return;
    case GluShape::CylinderSide: {
      const double r = std::max(std::fabs(shape.radius), std::fabs(shape.topRadius));
      const int slices =
          std::max(1, static_cast<int>(std::ceil(std::fabs(shape.height) / std::max(r, 1e-9))));
      const double slice = shape.height / slices;
      for (int i = 0; i < slices; ++i)
        out.push_back({0, 0, (i + 0.5) * slice, std::hypot(slice / 2, r)});
      return;
    }
  }
}

}  // namespace

BoundingSphere clayBounds(const Clay& clay) {
  if (clay.vertices.empty()) return {0, 0, 0, 0};
  Vec3d low = clay.vertices[0], high = clay.vertices[0];
  for (const Vec3d& v : clay.vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  const BoundingSphere centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2, 0};
  double radius = 0;
  for (const Vec3d& v : clay.vertices)
    radius = std::max(radius, std::sqrt((v.x - centre.x) * (v.x - centre.x) +
                                        (v.y - centre.y) * (v.y - centre.y) +
                                        (v.z - centre.z) * (v.z - centre.z)));
  return {centre.x, centre.y, centre.z, radius};
}

std::vector<BoundingSphere> recordingBounds(const FigureRecording& recording) {
  std::vector<BoundingSphere> out;
  std::vector<BoundingSphere> local;
  for (const RecordedPart& part : recording.parts) {
    local.clear();
    if (part.clay)
      local.push_back(clayBounds(*part.clay));
    else
      shapeBounds(part.shape, local);
    const Transform t = recording.nodeMatrix(part.node);
    for (const BoundingSphere& s : local) out.push_back(carried(t, s));
  }
  return out;
}
