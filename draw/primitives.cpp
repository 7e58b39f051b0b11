#include "draw/primitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/draw_split.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/ray_export.h"

namespace {

// One quadric for every call of a thread: it holds only the draw style,
// texture coordinates and orientation, and it is not tied to a GL context.
// Each call sets the orientation, so threads drawing at once need their own.
GLUquadric* quadric(GLenum orientation) {
  struct Quadric {
    GLUquadric* q = gluNewQuadric();
    Quadric() {
      gluQuadricDrawStyle(q, GLU_FILL);
      gluQuadricTexture(q, GL_TRUE);
    }
    ~Quadric() { gluDeleteQuadric(q); }
  };
  thread_local Quadric made;
  gluQuadricOrientation(made.q, orientation);
  return made.q;
}

// Primitive lists installed by the view for the frame it draws on this
// thread; null outside.
thread_local PrimitiveLists* gLists = nullptr;

// Shapes of the GLU calls, the first value of a PrimitiveLists::Call.
constexpr double kSphere = 0, kSide = 1, kInsideDisk = 2, kOutsideDisk = 3;

void issue(const PrimitiveLists::Call& call) {
  const double* v = call.values;
  const int slices = static_cast<int>(v[4]), stacks = static_cast<int>(v[5]);
  if (v[0] == kSphere)
    gluSphere(quadric(GLU_OUTSIDE), v[1], slices, stacks);
  else if (v[0] == kSide)
    gluCylinder(quadric(GLU_OUTSIDE), v[1], v[2], v[3], slices, stacks);
  else
    gluDisk(quadric(v[0] == kInsideDisk ? GLU_INSIDE : GLU_OUTSIDE), 0, v[1], slices, stacks);
}

bool listsUsable(const PrimitiveLists::Call& call) {
  if (!gLists || recordingFrame()) return false;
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
void drawCall(double shape, double a, double b, double c, int slices, int stacks) {
  if (!drawingToGl() || drawCallLeftOut()) return;
  const PrimitiveLists::Call call{
      {shape, a, b, c, static_cast<double>(slices), static_cast<double>(stacks)}};
  if (!listsUsable(call)) {
    issue(call);
    return;
  }
  bool fresh = false;
  const GLuint list = gLists->listFor(call, fresh);
  if (fresh) {
    glNewList(list, GL_COMPILE);
    issue(call);
    glEndList();
  }
  glCallList(list);
}

// Tells a recording export what the GLU call that follows draws, with n
// slices and n stacks whatever the draw mode: the file does not depend on it
// (Normal mode's one stack is the same surface).
void report(GluShape::Kind kind, double radius, double topRadius, double height, double z,
            bool inside, int n) {
  FrameRecorder* recorder = activeRecorder();
  if (!recorder) return;
  GluShape shape;
  shape.kind = kind;
  shape.radius = radius;
  shape.topRadius = topRadius;
  shape.height = height;
  shape.z = z;
  shape.inside = inside;
  shape.slices = n;
  shape.stacks = n;
  recorder->shape(shape);
}

}  // namespace

bool PrimitiveLists::Call::operator<(const Call& other) const {
  return std::memcmp(values, other.values, sizeof values) < 0;
}

unsigned PrimitiveLists::listFor(const Call& call, bool& fresh) {
  const auto found = lists_.find(call);
  if (found != lists_.end()) {
    fresh = false;
    return found->second;
  }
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

PrimitiveListScope::PrimitiveListScope(PrimitiveLists* lists) : previous_(gLists) {
  gLists = lists;
}
PrimitiveListScope::~PrimitiveListScope() { gLists = previous_; }

void renderSphere(double radius) {
  if (drawingToGl()) applyDrawMode();
  if (rayExportActive() && drawingToGl()) {
    writeRaySphere(radius);
    return;
  }
  const double center[3] = {0, 0, 0};
  if (pieceOutsideView(center, std::fabs(radius))) return;
  const int n = slicesForQuality(frameQuality());
  report(GluShape::Sphere, radius, 0, 0, 0, false, n);
  drawCall(kSphere, radius, 0, 0, n, n);
}

void renderCylinder(double height, double baseRadius, double topRadius) {
  if (drawingToGl()) applyDrawMode();
  if (rayExportActive() && drawingToGl()) {
    writeRayCone(height, baseRadius, topRadius);
    return;
  }
  const double center[3] = {0, 0, height / 2};
  if (pieceOutsideView(
          center, std::hypot(height / 2, std::max(std::fabs(baseRadius), std::fabs(topRadius)))))
    return;
  const int n = slicesForQuality(frameQuality());
  const int stacks = DrawState::Instance()->drawMode == DrawMode::Normal ? 1 : n;

  report(GluShape::CylinderSide, baseRadius, topRadius, height, 0, false, n);
  drawCall(kSide, baseRadius, topRadius, height, n, stacks);

  if (baseRadius > 0) {
    report(GluShape::Disk, baseRadius, 0, 0, 0, true, n);
    drawCall(kInsideDisk, baseRadius, 0, 0, n, stacks);
  }

  if (topRadius > 0 && !drawingToGl()) {
    report(GluShape::Disk, topRadius, 0, 0, height, false, n);
  } else if (topRadius > 0) {
    // The cap must move with the modelview matrix whatever matrix the caller
    // left current.
    GLint savedMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &savedMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(0, 0, height);
    report(GluShape::Disk, topRadius, 0, 0, height, false, n);
    drawCall(kOutsideDisk, topRadius, 0, 0, n, stacks);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(savedMode));
  }
}
