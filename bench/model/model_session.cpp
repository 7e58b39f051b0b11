/*
 * Drives a single character view by hand, outside the toolkit's own redraws. start() must run
 * first, because the other functions use gModel without a null check. Variants swap arrays out of
 * the model's clay into gTaken, and the lists are then dropped so that the next frame is built
 * from what remains.
 */
#include "bench/model/model_session.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>

#include <map>
#include <utility>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "common/controls.h"

namespace model_session {

namespace {

ZemmoModel* gModel = nullptr;

// What a variant took from the model's clay, given back by the next one.
struct Taken {
  std::vector<ClayStrip> strips;
  int stripCount = 0;
  std::vector<float> colors;
};
std::map<Clay*, Taken> gTaken;

// Relies on a fresh, empty entry: the swap leaves the clay with no strips and a count of 0. A
// second call before giveBack() would swap them back in.
void leaveOut(Clay& clay) {
  Taken& t = gTaken[&clay];
  t.strips.swap(clay.strips);
  std::swap(t.stripCount, clay.stripCount);
}

void uncolour(Clay& clay) { gTaken[&clay].colors.swap(clay.colors); }

void giveBack() {
  for (auto& [clay, t] : gTaken) {
    // A clay that lost only its colours has no strips here; swapping anyway would empty it, and
    // clear() would then destroy its strips.
    if (!t.strips.empty()) {
      clay->strips.swap(t.strips);
      std::swap(t.stripCount, clay->stripCount);
    }
    if (!t.colors.empty()) clay->colors.swap(t.colors);
  }
  gTaken.clear();
}

}  // namespace

ZemmoModel* start() {
  if (gModel) return gModel;
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModel, characterControls(), ControlIndexCount);
  app->Shell()->Show();
  gModel = static_cast<ZemmoModel*>(app->Shell()->view);
  while (!gModel->shown() || gModel->resources.list(kShoeList) == 0) Fl::wait(0.05);
  return gModel;
}

void resize(int width, int height) {
  Fl_Window* window = ModelerApplication::Instance()->Shell()->modelWindow;
  window->resize(window->x(), window->y(), width, height);
  // Waits at most about 0.2 s for resize events to be handled before drawing.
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
  // The qualified call bypasses virtual dispatch, so the character's own draw is skipped.
  gModel->ModelerView::draw();
  gModel->swap_buffers();
  glFinish();
}

void useVariant(Variant variant) {
  giveBack();
  ZemmoModel& m = *gModel;
  switch (variant) {
    case Variant::Full:
      break;
    case Variant::NoHead:
      for (Clay* clay : {&m.clay.head, &m.clay.ear, &m.clay.eye, &m.clay.hair, &m.clay.cap})
        leaveOut(*clay);
      break;
    case Variant::NoShoes:
      leaveOut(m.clay.shoe);
      break;
    case Variant::ClayLeftOut:
      for (Clay* clay :
           {&m.clay.head, &m.clay.ear, &m.clay.eye, &m.clay.hair, &m.clay.cap, &m.clay.shoe})
        leaveOut(*clay);
      break;
    case Variant::HeadWithoutVertexMaterials:
      uncolour(m.clay.head);
      uncolour(m.clay.eye);
      break;
  }
  // The buffers and lists are made afresh from the clay as it is now.
  dropLists();
}

void dropLists() {
  // GL deletions act on the current context, so the view's must be current first.
  gModel->make_current();
  gModel->resources.release();
}

}  // namespace model_session
