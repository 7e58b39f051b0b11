#include "draw/draw_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "draw/ray_export.h"

DrawState* DrawState::Instance() {
  static DrawState* instance = new DrawState();
  return instance;
}

DrawState* setDrawMode(int mode) {
  DrawState* state = DrawState::Instance();
  state->drawMode = mode;
  return state;
}

DrawState* setQuality(int quality) {
  DrawState* state = DrawState::Instance();
  state->quality = quality;
  return state;
}

int slicesForQuality(int quality) {
  static const int kSlices[] = {32, 20, 12, 8};  // High, Medium, Low, Poor
  if (quality < High || quality > Poor) return kSlices[Medium];
  return kSlices[quality];
}

void applyDrawMode() {
  switch (DrawState::Instance()->drawMode) {
    case Normal:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_SMOOTH);
      break;
    case Wireframe:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glShadeModel(GL_FLAT);
      break;
    case FlatShaded:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_FLAT);
      break;
    default:
      break;
  }
}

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
  DrawState* state = DrawState::Instance();
  applyDrawMode();
  if (state->rayFile) {
    writeRaySphere(radius);
    return;
  }
  const int n = slicesForQuality(state->quality);
  GLUquadric* q = newQuadric(0);
  gluSphere(q, radius, n, n);
  gluDeleteQuadric(q);
}

void renderCylinder(double height, double baseRadius, double topRadius) {
  DrawState* state = DrawState::Instance();
  applyDrawMode();
  const int n = slicesForQuality(state->quality);
  if (state->rayFile) {
    writeRayCone(height, baseRadius, topRadius);
    return;
  }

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
