/*
 * Turns a sphere or a capped cylinder into GLU calls, or into shape descriptions for a recording
 * export. When GL is drawing, a render call first offers the primitive to the frame's recorders;
 * if none replaces it, it is tested against the view and its surfaces go through report and
 * drawCall. drawCall issues the GLU call at once or replays it from a display list that
 * PrimitiveLists keeps under the call's six numbers. Which lists are in use is state of the frame,
 * set and restored by PrimitiveListScope.
 */
#include "draw/primitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/draw_context.h"
#include "draw/draw_split.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"

namespace {

// Shapes of the GLU calls, the first value of a PrimitiveLists::Call.
constexpr double kSphere = 0, kSide = 1, kInsideDisk = 2, kOutsideDisk = 3;

// The numbers lie as drawCall packs them: shape, three sizes, slices, stacks. A sphere reads v[1]
// as its radius, the side reads v[1] to v[3] as base, top and height, and a disk reads v[1] as its
// outer radius and stacks as its loops.
void issue(DrawContext& frame, const PrimitiveLists::Call& call) {
  const auto quadric = [&](GLenum orientation) { return frame.quadric(orientation); };
  const double* v = call.values;
  const int slices = static_cast<int>(v[4]), stacks = static_cast<int>(v[5]);
  if (v[0] == kSphere)
    gluSphere(quadric(GLU_OUTSIDE), v[1], slices, stacks);
  else if (v[0] == kSide)
    gluCylinder(quadric(GLU_OUTSIDE), v[1], v[2], v[3], slices, stacks);
  else
    gluDisk(quadric(v[0] == kInsideDisk ? GLU_INSIDE : GLU_OUTSIDE), 0, v[1], slices, stacks);
}

// Asked again for each call, since the installed lists, the render mode or a list being compiled
// can change between calls. GL is queried last, only when lists are installed and the numbers are
// finite.
bool listsUsable(const DrawContext& frame, const PrimitiveLists::Call& call) {
  if (!frame.lists || frame.recording()) return false;
  for (double v : call.values)
    if (!std::isfinite(v)) return false;
  // Feedback and selection see the call as it is (Mesa's llvmpipe also
  // crashes replaying a fan from a list in feedback mode).
  GLint compiling = 0, renderMode = GL_RENDER;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  return compiling == 0 && renderMode == GL_RENDER;
}

// One GLU call, from its display list when lists are installed.
void drawCall(DrawContext& frame, double shape, double a, double b, double c, int slices,
              int stacks) {
  if (!frame.toGl || drawCallLeftOut()) return;
  const PrimitiveLists::Call call{
      {shape, a, b, c, static_cast<double>(slices), static_cast<double>(stacks)}};
  if (!listsUsable(frame, call)) {
    issue(frame, call);
    return;
  }
  bool fresh = false;
  const GLuint list = frame.lists->listFor(call, fresh);
  if (fresh) {
    // GL_COMPILE stores the commands without drawing them, so a fresh list and an old one are both
    // drawn by the one glCallList below.
    glNewList(list, GL_COMPILE);
    issue(frame, call);
    glEndList();
  }
  glCallList(list);
}

// Tells a recording export what the GLU call that follows draws, with n
// slices and n stacks whatever the draw mode: the file does not depend on it
// (Normal mode's one stack is the same surface).
void report(const DrawContext& frame, GluShape::Kind kind, double radius, double topRadius,
            double height, double z, bool inside, int n) {
  if (!frame.recording()) return;
  GluShape shape;
  shape.kind = kind;
  shape.radius = radius;
  shape.topRadius = topRadius;
  shape.height = height;
  shape.z = z;
  shape.inside = inside;
  shape.slices = n;
  shape.stacks = n;
  for (FrameRecorder* recorder : frame.recorders) recorder->shape(shape);
}

}  // namespace

// Byte order is not numeric order, but the map needs only a consistent one. 0.0 and -0.0 differ in
// their bytes and so get a list each.
bool PrimitiveLists::Call::operator<(const Call& other) const {
  return std::memcmp(values, other.values, sizeof values) < 0;
}

unsigned PrimitiveLists::listFor(const Call& call, bool& fresh) {
  const auto found = lists_.find(call);
  if (found != lists_.end()) {
    fresh = false;
    return found->second;
  }
  // Released before the new name is made, so the name returned is not among those deleted. With
  // 256 lists held, the next unseen call empties the map and leaves it with one entry.
  if (lists_.size() >= kLimit) release();
  const GLuint list = glGenLists(1);
  lists_.emplace(call, list);
  fresh = true;
  return list;
}

void PrimitiveLists::release() {
  for (const auto& entry : lists_) glDeleteLists(entry.second, 1);
  lists_.clear();
}

// previous_ is read through frame_, which works because the class declares frame_ first. Keeping
// the old pointer lets scopes nest.
PrimitiveListScope::PrimitiveListScope(PrimitiveLists* lists) : previous_(frame_->lists) {
  frame_->lists = lists;
}
PrimitiveListScope::~PrimitiveListScope() { frame_->lists = previous_; }

void renderSphere(double radius) {
  const FrameContext frame;
  if (frame->toGl) applyDrawMode();
  bool replaced = false;
  // There is no early exit: when GL is drawing, every recorder is offered the sphere, even after
  // one has replaced it.
  for (FrameRecorder* recorder : frame->recorders)
    if (frame->toGl && recorder->sphere(radius)) replaced = true;
  if (replaced) return;
  const double center[3] = {0, 0, 0};
  if (pieceOutsideView(center, std::fabs(radius))) return;
  const int n = slicesForQuality(frameQuality());
  report(*frame, GluShape::Sphere, radius, 0, 0, 0, false, n);
  drawCall(*frame, kSphere, radius, 0, 0, n, n);
}

void renderCylinder(double height, double baseRadius, double topRadius) {
  const FrameContext frame;
  if (frame->toGl) applyDrawMode();
  bool replaced = false;
  for (FrameRecorder* recorder : frame->recorders)
    if (frame->toGl && recorder->cylinder(height, baseRadius, topRadius)) replaced = true;
  if (replaced) return;
  // The bounding sphere sits at mid-height and reaches the wider rim: height 8 with radii 3 and 1
  // gives hypot(4, 3) = 5.
  const double center[3] = {0, 0, height / 2};
  if (pieceOutsideView(
          center, std::hypot(height / 2, std::max(std::fabs(baseRadius), std::fabs(topRadius)))))
    return;
  const int n = slicesForQuality(frameQuality());
  const int stacks = frame->drawMode == DrawMode::Normal ? 1 : n;

  report(*frame, GluShape::CylinderSide, baseRadius, topRadius, height, 0, false, n);
  drawCall(*frame, kSide, baseRadius, topRadius, height, n, stacks);

  if (baseRadius > 0) {
    report(*frame, GluShape::Disk, baseRadius, 0, 0, 0, true, n);
    drawCall(*frame, kInsideDisk, baseRadius, 0, 0, n, stacks);
  }

  // Without GL no matrix is moved, so the cap's place reaches the recorders as the shape's z.
  if (topRadius > 0 && !frame->toGl) {
    report(*frame, GluShape::Disk, topRadius, 0, 0, height, false, n);
  } else if (topRadius > 0) {
    // The cap must move with the modelview matrix whatever matrix the caller
    // left current.
    GLint savedMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &savedMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(0, 0, height);
    report(*frame, GluShape::Disk, topRadius, 0, 0, height, false, n);
    drawCall(*frame, kOutsideDisk, topRadius, 0, 0, n, stacks);
    // The pop must come while GL_MODELVIEW is still current; after the mode is restored it would
    // act on the caller's stack.
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(savedMode));
  }
}
