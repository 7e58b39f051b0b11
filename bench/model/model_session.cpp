#include "bench/model/model_session.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>

#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "common/controls.h"

namespace model_session {

namespace {

ZemmoModel* gModel = nullptr;
// The lists the model compiled itself, kept while a variant replaces them.
int gHeadList = -1;
int gShoeList = -1;
int gEmptyList = -1;
int gPlainHeadList = -1;

int emptyList() {
  if (gEmptyList == -1) {
    gEmptyList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(gEmptyList), GL_COMPILE);
    glEndList();
  }
  return gEmptyList;
}

// The head list as the model compiles it, but with the head and eye drawn
// without their vertex colours (so without a material call per vertex).
int plainHeadList() {
  if (gPlainHeadList == -1) {
    std::vector<float> head, eye;
    head.swap(gModel->clay.head.colors);
    eye.swap(gModel->clay.eye.colors);
    gModel->gl.noseList = -1;
    frame();
    gPlainHeadList = gModel->gl.noseList;
    head.swap(gModel->clay.head.colors);
    eye.swap(gModel->clay.eye.colors);
  }
  return gPlainHeadList;
}

}  // namespace

ZemmoModel* start() {
  if (gModel) return gModel;
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModel, characterControls(), ControlIndexCount);
  app->Shell()->Show();
  gModel = static_cast<ZemmoModel*>(app->Shell()->view);
  while (!gModel->shown() || gModel->gl.noseList == -1) Fl::wait(0.05);
  gHeadList = gModel->gl.noseList;
  gShoeList = gModel->gl.shoeList;
  return gModel;
}

void resize(int width, int height) {
  Fl_Window* window = ModelerApplication::Instance()->Shell()->modelWindow;
  window->resize(window->x(), window->y(), width, height);
  for (int i = 0; i < 20; ++i) Fl::wait(0.01);
  frame();
}

void frame() {
  gModel->make_current();
  gModel->draw();
  gModel->swap_buffers();
  glFinish();
}

void emptyFrame() {
  gModel->make_current();
  gModel->ModelerView::draw();
  gModel->swap_buffers();
  glFinish();
}

void useVariant(Variant variant) {
  gModel->make_current();
  switch (variant) {
    case Variant::Full:
      gModel->gl.noseList = gHeadList;
      gModel->gl.shoeList = gShoeList;
      break;
    case Variant::NoHead:
      gModel->gl.noseList = emptyList();
      gModel->gl.shoeList = gShoeList;
      break;
    case Variant::NoShoes:
      gModel->gl.noseList = gHeadList;
      gModel->gl.shoeList = emptyList();
      break;
    case Variant::PrimitivesOnly:
      gModel->gl.noseList = emptyList();
      gModel->gl.shoeList = emptyList();
      break;
    case Variant::HeadWithoutVertexMaterials:
      gModel->gl.shoeList = gShoeList;
      gModel->gl.noseList = plainHeadList();
      break;
  }
}

void dropLists() {
  gModel->make_current();
  // As in a new context: the model's lists and the view's caches are gone.
  for (int* list : {&gModel->gl.noseList, &gModel->gl.shoeList}) {
    if (*list != -1) glDeleteLists(static_cast<GLuint>(*list), 1);
    *list = -1;
  }
  gHeadList = -1;
  gShoeList = -1;
  gModel->staticLayer.release();
  gModel->primitiveLists.release();
}

void keepLists() {
  gHeadList = gModel->gl.noseList;
  gShoeList = gModel->gl.shoeList;
}

}  // namespace model_session
