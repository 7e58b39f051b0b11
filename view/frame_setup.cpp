#include "view/frame_setup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "common/view_lens.h"
#include "draw/frame_recorder.h"
#include "draw/view_lights.h"
#include "view/camera.h"
#include "view/framing.h"

void applyBaselineGlState() {
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_NORMALIZE);
  // Every piece sets its own material; painted clay brings its colours.
  glEnable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  for (const ViewLight& light : kViewLights) glEnable(light.id);
}

void setUpFrame(ModelerCamera& camera, int width, int height, double sampleX, double sampleY) {
  applyBaselineGlState();

  // Projection with the camera on top of it; the modelview stays the
  // model's own, in world coordinates.
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A window shrunk to no height still gets a finite projection.
  const int h = height > 0 ? height : 1;
  // Applied after the perspective divide: a shift in pixels.
  if (sampleX != 0 || sampleY != 0)
    glTranslated(2 * sampleX / (width > 0 ? width : 1), 2 * sampleY / h, 0);
  const DepthRange depth = viewDepthRange(camera.getDolly());
  gluPerspective(kViewFieldOfViewDegrees, static_cast<double>(width) / static_cast<double>(h),
                 depth.nearPlane, depth.farPlane);
  camera.applyViewingTransform();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (const ViewLight& light : kViewLights) {
    glLightfv(light.id, GL_POSITION, light.position);
    glLightfv(light.id, GL_DIFFUSE, light.diffuse);
  }
  for (const ViewLight& light : kViewLights)
    recordLight(light.id, light.position, light.diffuse);
}
