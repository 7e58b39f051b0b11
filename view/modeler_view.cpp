#include "view/modeler_view.h"

#include <FL/Fl.H>
#include <GL/gl.h>
#include <GL/glu.h>

#include "draw/ray_export.h"

const ViewLight kViewLights[2] = {
    {GL_LIGHT0, {4, 2, -4, 0}, {1, 1, 1, 1}},
    {GL_LIGHT1, {-2, 1, 5, 0}, {1, 1, 1, 1}},
};

ModelerView::ModelerView(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label), camera(new ModelerCamera()) {}

ModelerView::~ModelerView() {
  // The resources live in the view's context; without one they are gone already.
  if (shown() && context()) {
    make_current();
    resources.release();
  }
  delete camera;
}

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

int ModelerView::handle(int event) {
  const int x = Fl::event_x();
  const int y = Fl::event_y();
  const int button = Fl::event_button();
  switch (event) {
    case FL_PUSH:
      if (button == FL_LEFT_MOUSE)
        camera->beginDrag(CameraMode::Rotate, x, y);
      else if (button == FL_MIDDLE_MOUSE)
        camera->beginDrag(CameraMode::Pan, x, y);
      else if (button == FL_RIGHT_MOUSE)
        camera->beginDrag(CameraMode::Dolly, x, y);
      redraw();
      return 1;
    case FL_RELEASE:
      if (button >= FL_LEFT_MOUSE && button <= FL_RIGHT_MOUSE) camera->endDrag(x, y);
      redraw();
      return 1;
    case FL_DRAG:
      camera->drag(x, y);
      redraw();
      return 1;
    case FL_MOUSEWHEEL:
      if (Fl::event_dy() == 0) return 0;
      wheelDolly(*camera, Fl::event_dy());
      redraw();
      return 1;
    default:
      return 0;
  }
}

void ModelerView::draw() {
  // A new context holds none of the old one's objects; a resized one keeps
  // all but the static layer's pixels.
  if (!context_valid())
    resources.forget();
  else if (!valid())
    resources.staticLayer.release();
  applyBaselineGlState();

  // Projection with the camera on top of it; the modelview stays the
  // model's own, in world coordinates.
  glViewport(0, 0, w(), h());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A window shrunk to no height still gets a finite projection.
  const int height = h() > 0 ? h() : 1;
  const DepthRange depth = viewDepthRange(camera->getDolly());
  gluPerspective(30, static_cast<double>(w()) / static_cast<double>(height), depth.nearPlane,
                 depth.farPlane);
  camera->applyViewingTransform();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  for (const ViewLight& light : kViewLights) {
    glLightfv(light.id, GL_POSITION, light.position);
    glLightfv(light.id, GL_DIFFUSE, light.diffuse);
  }
  if (rayExportActive()) {
    for (const ViewLight& light : kViewLights)
      writeRayPointLight(light.id, light.position, light.diffuse);
  }
}

void ModelerView::animationTick() { redraw(); }
