#include "clay/clay_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/view_volume.h"

namespace {

// One interleaved vertex: position, normal, colour.
constexpr int kFloatsPerVertex = 10;
constexpr long kVertexBytes = kFloatsPerVertex * sizeof(float);
constexpr long kNormalOffset = 3 * sizeof(float), kColorOffset = 6 * sizeof(float);
// A batch of a draw in place. Batches of 1,500 to 12,000 indices all gave a
// one-shot render about the same gain; one a draw call cost more than none.
constexpr int kIndicesPerFlush = 4096;

const GLvoid* bytes(std::intptr_t offset) { return reinterpret_cast<const GLvoid*>(offset); }

Vec3d positionOf(const std::vector<float>& data, unsigned index) {
  const float* p = &data[kFloatsPerVertex * static_cast<size_t>(index)];
  return Vec3d{p[0], p[1], p[2]};
}

// Bounding sphere of the count points point(i): the box's centre and the
// farthest point from it. A point given twice changes nothing.
template <typename Point>
void boundingSphere(size_t count, Point point, double center[3], double& radius) {
  if (count == 0) return;
  Vec3d low = point(0), high = low;
  for (size_t i = 0; i < count; ++i) {
    const Vec3d v = point(i);
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  const Vec3d c{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  double most = 0;
  for (size_t i = 0; i < count; ++i) {
    Vec3d d;
    vecSub(point(i), c, d);
    most = std::max(most, vecLengthSquared(d));
  }
  center[0] = c.x;
  center[1] = c.y;
  center[2] = c.z;
  radius = std::sqrt(most);
}

}  // namespace

void ClayBuffer::prepare(Clay& clay) {
  if (!clay.hasNormals()) clay.computeNormals();
  colored_ = clay.hasColors();

  // Vertices, rounded to float as glVertex3dv and glNormal3dv round them.
  vertexData_.assign(kFloatsPerVertex * static_cast<size_t>(clay.vertexCount), 0.0f);
  for (int i = 0; i < clay.vertexCount; ++i) {
    float* v = &vertexData_[kFloatsPerVertex * static_cast<size_t>(i)];
    const Vec3d& p = clay.vertices[static_cast<size_t>(i)];
    const Vec3d& n = clay.normals[static_cast<size_t>(i)];
    v[0] = static_cast<float>(p.x);
    v[1] = static_cast<float>(p.y);
    v[2] = static_cast<float>(p.z);
    v[3] = static_cast<float>(n.x);
    v[4] = static_cast<float>(n.y);
    v[5] = static_cast<float>(n.z);
    for (int c = 0; c < 4; ++c)
      v[6 + c] = colored_ ? clay.colors[4 * static_cast<size_t>(i) + c] : 0.0f;
  }
  const auto rounded = [this](size_t i) {
    return positionOf(vertexData_, static_cast<unsigned>(i));
  };
  boundingSphere(static_cast<size_t>(clay.vertexCount), rounded, center_, radius_);

  // Indices, one range per strip in sending order, each cut into runs.
  indexData_.clear();
  ranges_.clear();
  runs_.clear();
  std::vector<Vec3d> normals;  // of a run's triangles, kept for the next run
  for (const ClayStrip& strip : clay.strips) {
    const size_t start = indexData_.size();
    for (int i : strip.indices) indexData_.push_back(static_cast<unsigned>(i));
    const unsigned* index = &indexData_[start];
    const auto [first, last] = std::minmax_element(index, index + strip.indexCount);
    Range range{static_cast<unsigned>(strip.primitive),
                strip.indexCount,
                static_cast<long>(start * sizeof(GLuint)),
                *first,
                *last,
                static_cast<int>(runs_.size()),
                0};
    const bool fan = strip.primitive == GL_TRIANGLE_FAN;
    const int triangles = strip.indexCount - 2;
    // A fan cannot be cut without repeating its centre: it is one run. A
    // strip's runs start on even triangles, which keeps their winding.
    const int length = fan ? std::max(triangles, 1) : kRunLength;
    for (int t0 = 0; t0 < triangles; t0 += length) {
      const int t1 = std::min(triangles, t0 + length);
      Run run{};
      run.count = t1 - t0 + 2;
      run.offset = static_cast<long>((start + static_cast<size_t>(fan ? 0 : t0)) * sizeof(GLuint));
      const unsigned* runIndex = fan ? index : index + t0;
      const auto [low, high] = std::minmax_element(runIndex, runIndex + run.count);
      run.first = *low;
      run.last = *high;

      // Normal cone of the triangles as GL winds them. A sliver or a
      // degenerate triangle makes the run never skippable: its facing is
      // at the mercy of rounding.
      normals.clear();
      bool usable = true;
      for (int t = t0; t < t1; ++t) {
        unsigned a = fan ? index[0] : index[t], b = index[t + 1];
        const unsigned c = index[t + 2];
        if (!fan && t % 2 == 1) std::swap(a, b);
        const Vec3d pa = positionOf(vertexData_, a), pb = positionOf(vertexData_, b),
                    pc = positionOf(vertexData_, c);
        Vec3d ab, ac, n;
        vecSub(pb, pa, ab);
        vecSub(pc, pa, ac);
        vecCross(ab, ac, n);
        const double area = vecLengthSquared(n);
        if (!(area > 1e-12 * vecLengthSquared(ab) * vecLengthSquared(ac))) usable = false;
        if (usable) {
          Vec3d bc;
          vecSub(pc, pb, bc);
          const double longest = std::sqrt(
              std::max({vecLengthSquared(ab), vecLengthSquared(ac), vecLengthSquared(bc)}));
          const double twiceArea = std::sqrt(area);
          run.thinness = std::max(run.thinness, longest / twiceArea);
          vecScale(1 / twiceArea, n, n);
          normals.push_back(n);
        }
      }
      // The run's triangles use its indices, and no other.
      boundingSphere(
          static_cast<size_t>(run.count),
          [&](size_t k) { return positionOf(vertexData_, runIndex[k]); }, run.center, run.radius);
      run.spreadSine = 2;  // never skippable until shown otherwise
      Vec3d sum{0, 0, 0};
      for (const Vec3d& n : normals) vecAdd(sum, n, sum);
      if (usable && vecLengthSquared(sum) > 1e-12) {
        Vec3d axis;
        vecNormalize(sum, axis);
        double leastCos = 1;
        for (const Vec3d& n : normals)
          leastCos = std::min(leastCos, axis.x * n.x + axis.y * n.y + axis.z * n.z);
        if (leastCos > 0.05) {
          run.axis[0] = axis.x;
          run.axis[1] = axis.y;
          run.axis[2] = axis.z;
          run.spreadSine = std::sqrt(std::max(0.0, 1 - leastCos * leastCos));
        }
      }
      runs_.push_back(run);
      ++range.runCount;
    }
    ranges_.push_back(range);
  }
}

bool ClayBuffer::preparedFrom(const Clay& clay) const {
  if (!prepared() || !clay.hasNormals() || colored_ != clay.hasColors() ||
      vertexData_.size() != kFloatsPerVertex * static_cast<size_t>(clay.vertexCount))
    return false;
  // The arrays hold everything the rest was derived from, rounded as they
  // round it: equal bits here mean equal arrays.
  for (int i = 0; i < clay.vertexCount; ++i) {
    const float* v = &vertexData_[kFloatsPerVertex * static_cast<size_t>(i)];
    const Vec3d& p = clay.vertices[static_cast<size_t>(i)];
    const Vec3d& n = clay.normals[static_cast<size_t>(i)];
    float now[kFloatsPerVertex] = {static_cast<float>(p.x), static_cast<float>(p.y),
                                   static_cast<float>(p.z), static_cast<float>(n.x),
                                   static_cast<float>(n.y), static_cast<float>(n.z)};
    for (int c = 0; c < 4 && colored_; ++c) now[6 + c] = clay.colors[4 * static_cast<size_t>(i) + c];
    if (std::memcmp(v, now, sizeof now) != 0) return false;
  }
  size_t at = 0;
  for (const ClayStrip& strip : clay.strips)
    for (int i : strip.indices)
      if (at >= indexData_.size() || indexData_[at++] != static_cast<unsigned>(i)) return false;
  return at == indexData_.size();
}

void ClayBuffer::takePrepared(ClayBuffer& from) {
  assert(!drawable() && "the runs taken would not be those of the mesh drawn");
  colored_ = from.colored_;
  ranges_ = std::move(from.ranges_);
  runs_ = std::move(from.runs_);
  std::copy(from.center_, from.center_ + 3, center_);
  radius_ = from.radius_;
  vertexData_ = std::move(from.vertexData_);
  indexData_ = std::move(from.indexData_);
  from.ranges_ = {};
  from.runs_ = {};
  from.vertexData_ = {};
  from.indexData_ = {};
}

void ClayBuffer::copyPrepared(const ClayBuffer& from) {
  assert(!drawable() && "the runs copied would not be those of the mesh drawn");
  colored_ = from.colored_;
  ranges_ = from.ranges_;
  runs_ = from.runs_;
  std::copy(from.center_, from.center_ + 3, center_);
  radius_ = from.radius_;
  vertexData_ = from.vertexData_;
  indexData_ = from.indexData_;
}

void ClayBuffer::upload() {
  assert(prepared() && "upload() needs prepare() first");
  deleteBuffers();
  inPlace_ = false;
  GLuint names[2];
  glGenBuffers(2, names);
  vertexBuffer_ = names[0];
  indexBuffer_ = names[1];
  GLint vertexBinding = 0, indexBinding = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vertexBinding);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBinding);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData_.size() * sizeof(float)),
               vertexData_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexData_.size() * sizeof(GLuint)),
               indexData_.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertexBinding));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBinding));
  vertexData_ = {};
  indexData_ = {};
}

void ClayBuffer::upload(Clay& clay) {
  if (!preparedFrom(clay)) prepare(clay);
  upload();
}

void ClayBuffer::useInPlace() {
  assert(prepared() && "useInPlace() needs prepare() first");
  deleteBuffers();
  inPlace_ = true;
}

void ClayBuffer::useInPlace(Clay& clay) {
  if (!preparedFrom(clay)) prepare(clay);
  useInPlace();
}

void ClayBuffer::release() {
  if (inPlace_) {
    inPlace_ = false;
    vertexData_ = {};
    indexData_ = {};
  }
  deleteBuffers();
}

void ClayBuffer::deleteBuffers() {
  if (!uploaded()) return;
  const GLuint names[2] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, names);
  forget();
}

void ClayBuffer::forget() { vertexBuffer_ = indexBuffer_ = 0; }

void ClayBuffer::drawRange(unsigned primitive, int count, long offset, unsigned first,
                           unsigned last, int& unflushed) const {
  if (!inPlace_) {
    glDrawRangeElements(primitive, first, last, count, GL_UNSIGNED_INT, bytes(offset));
    return;
  }
  const std::intptr_t indices = reinterpret_cast<std::intptr_t>(indexData_.data());
  glDrawRangeElements(primitive, first, last, count, GL_UNSIGNED_INT, bytes(indices + offset));
  unflushed += count;
  if (unflushed < kIndicesPerFlush) return;
  glFlush();
  unflushed = 0;
}

int ClayBuffer::draw(bool skipHidden, const double* pickRegion) const {
  assert(drawable() && "draw() needs an upload in the current context, or the arrays in place");
  // What the matrices and culling let us leave out
  bool skipRuns = false;
  std::optional<ViewVolume> pickVolume;  // the pixels a pick draws for
  double eye[3] = {0, 0, 0};
  double axisSign = 1;
  if (skipHidden) {
    double projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    const ViewVolume volume(projection, modelview);
    if (volume.outside(center_, radius_)) return runCount();
    if (pickRegion) {
      double narrowed[16];
      multiplyMatrices(pickRegion, projection, narrowed);
      pickVolume.emplace(narrowed, modelview);
      if (pickVolume->outside(center_, radius_)) return runCount();
    }
    GLint cullMode = GL_BACK, frontFace = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    const double* e = volume.eye();
    // Strips are cut only for a mesh wholly inside the view: one that GL
    // must clip takes another path through Mesa's vertex stages in each
    // piece that holds a clipped triangle, and its pixels may move by one.
    if (volume.inside(center_, radius_) && glIsEnabled(GL_CULL_FACE) &&
        (cullMode == GL_BACK || cullMode == GL_FRONT) && e[3] != 0) {
      // The sign of the window area that culling removes, and the side of
      // the eye a run's cone must face for all its triangles to have it.
      const double culledArea = (cullMode == GL_BACK) == (frontFace == GL_CCW) ? -1 : 1;
      const double eyeSign = e[3] > 0 ? 1 : -1;
      axisSign = eyeSign == culledArea ? -1 : 1;
      for (int c = 0; c < 3; ++c) eye[c] = e[c] / e[3];
      skipRuns = true;
    }
  }

  // State the draw changes, restored below: with the colour array, the
  // current colour and normal are undefined afterwards, and colour material
  // leaves the last vertex's colour as the material.
  GLint vertexBinding = 0, indexBinding = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vertexBinding);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBinding);
  glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

  // In place, the pointers are addresses; in buffers, offsets into them.
  const std::intptr_t vertices =
      inPlace_ ? reinterpret_cast<std::intptr_t>(vertexData_.data()) : 0;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, kVertexBytes, bytes(vertices));
  glNormalPointer(GL_FLOAT, kVertexBytes, bytes(vertices + kNormalOffset));
  if (colored_) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, kVertexBytes, bytes(vertices + kColorOffset));
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  int skipped = 0, unflushed = 0;
  for (const Range& range : ranges_) {
    if (!skipRuns) {
      drawRange(range.primitive, range.count, range.offset, range.first, range.last, unflushed);
      continue;
    }
    // Consecutive runs that stay are drawn as one piece of the strip.
    const Run* open = nullptr;
    int count = 0;
    unsigned first = 0, last = 0;
    const auto flush = [&] {
      if (open) drawRange(range.primitive, count, open->offset, first, last, unflushed);
      open = nullptr;
    };
    for (int i = range.firstRun; i < range.firstRun + range.runCount; ++i) {
      const Run& run = runs_[static_cast<size_t>(i)];
      const double d[3] = {run.center[0] - eye[0], run.center[1] - eye[1], run.center[2] - eye[2]};
      const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double along =
          axisSign * (run.axis[0] * d[0] + run.axis[1] * d[1] + run.axis[2] * d[2]);
      // Every point of the sphere sees every normal of the cone from the
      // culled side, by more than GL's float arithmetic could tip: its
      // rounding grows with the distance to the eye, and a thin triangle's
      // facing turns on a smaller error. An edge-on triangle that GL keeps
      // covers no pixel when filled but draws its edges in Wireframe.
      const double reach = distance + run.radius;
      const double margin = std::max(1e-4, 1e-5 * reach * run.thinness);
      const bool culled =
          run.spreadSine < 1 && along - run.radius > (run.spreadSine + margin) * reach;
      if (culled || (pickVolume && pickVolume->outside(run.center, run.radius))) {
        flush();
        ++skipped;
        continue;
      }
      if (!open) {
        open = &run;
        count = 0;
        first = run.first;
        last = run.last;
      }
      // Strip runs share their first two indices with the previous run's last.
      count = static_cast<int>((run.offset - open->offset) / static_cast<long>(sizeof(GLuint))) +
              run.count;
      first = std::min(first, run.first);
      last = std::max(last, run.last);
    }
    flush();
  }

  glPopClientAttrib();
  glPopAttrib();
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertexBinding));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBinding));
  return skipped;
}
