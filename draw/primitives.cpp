#include "draw/primitives.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "draw/draw_state.h"
#include "draw/ray_export.h"

namespace {

GLUquadric* newQuadric(GLenum orientation) {
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricTexture(q, GL_TRUE);
  if (orientation != 0) gluQuadricOrientation(q, orientation);
  return q;
}

}  // namespace

void renderSphere(double radius) {
  applyDrawMode();
  if (rayExportActive()) {
    writeRaySphere(radius);
    return;
  }
  const int n = slicesForQuality(DrawState::Instance()->quality);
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

  GLUquadric* side = newQuadric(0);
  gluCylinder(side, baseRadius, topRadius, height, n, n);
  gluDeleteQuadric(side);

  if (baseRadius > 0) {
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
    GLUquadric* cap = newQuadric(GLU_OUTSIDE);
    gluDisk(cap, 0, topRadius, n, n);
    gluDeleteQuadric(cap);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(savedMode));
  }
}
