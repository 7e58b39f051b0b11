#include "draw/primitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/ray_export.h"

namespace {

GLUquadric* newQuadric(GLenum orientation) {
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricTexture(q, GL_TRUE);
  if (orientation != 0) gluQuadricOrientation(q, orientation);
  return q;
}

// Tells a recording export what the GLU call that follows draws.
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

void renderSphere(double radius) {
  applyDrawMode();
  if (rayExportActive()) {
    writeRaySphere(radius);
    return;
  }
  const int n = slicesForQuality(DrawState::Instance()->quality);
  report(GluShape::Sphere, radius, 0, 0, 0, false, n);
  GLUquadric* q = newQuadric(0);
  gluSphere(q, radius, n, n);
  gluDeleteQuadric(q);
}

void renderCylinder(double height, double baseRadius, double topRadius) {
  applyDrawMode();
  if (rayExportActive()) {
    writeRayCone(height, baseRadius, topRadius);
    return;
  }
  const int n = slicesForQuality(DrawState::Instance()->quality);

  report(GluShape::CylinderSide, baseRadius, topRadius, height, 0, false, n);
  GLUquadric* side = newQuadric(0);
  gluCylinder(side, baseRadius, topRadius, height, n, n);
  gluDeleteQuadric(side);

  if (baseRadius > 0) {
    report(GluShape::Disk, baseRadius, 0, 0, 0, true, n);
    GLUquadric* cap = newQuadric(GLU_INSIDE);
    gluDisk(cap, 0, baseRadius, n, n);
    gluDeleteQuadric(cap);
  }

  if (topRadius > 0) {
    // The cap must move with the modelview matrix whatever matrix the caller
    // left current.
    GLint savedMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &savedMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(0, 0, height);
    report(GluShape::Disk, topRadius, 0, 0, height, false, n);
    GLUquadric* cap = newQuadric(GLU_OUTSIDE);
    gluDisk(cap, 0, topRadius, n, n);
    gluDeleteQuadric(cap);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(savedMode));
  }
}
