#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>

#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/gl_errors.h"
#include "draw/primitives.h"
#include "model/figure_bounds.h"

ModelerView* createModel(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label);
}

ModelerView* createModelSculptingAhead(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label, ZemmoClay::InBackground);
}

ZemmoModel::ZemmoModel(int x, int y, int w, int h, const char* label,
                       ZemmoClay::Sculpting sculpting)
    : ModelerView(x, y, w, h, label), clay(sculpting), figure_(clay, resources) {}

void ZemmoModel::compileLists() {
  clay.wait();
  figure_.compileLists();
}

// The view releases the lists and buffers with the rest of its resources.
ZemmoModel::~ZemmoModel() = default;

ControlValues& ZemmoModel::values() const {
  assert(controls() && "the model draws only once it has its control values");
  return *controls();
}

void ZemmoModel::draw() {
  clay.wait();
  const DetailScope detail(coarseDetail());
  ModelerView::draw();
  const PrimitiveListScope lists(resources.primitiveLists);
  // The poses may change controls, so they run before the figure reads any.
  applyPendingPoses();
  const FigureArgs f = figureFromControls(values());

  pushMatrix();
  translated(f.posX, f.posY, f.posZ);
  // Body and head first: while only the limbs move (the walk), the static
  // layer brings them back instead.
  if (!resources.staticLayer.restore(staticKey(f), w(), h())) {
    figure_.drawBody(f.body);
    pushMatrix();
    translatef(0, 1.8f, 0);
    markJoint("neck");
    figure_.drawHeadAssembly();
    popMatrix();
    resources.staticLayer.fill();
  }
  // Hands the body and head to the renderer's threads now rather than at
  // the swap, so they rasterise while the limbs are sent.
  if (!recordingFrame()) glFlush();
  for (const LegArgs* leg : {&f.leftLeg, &f.rightLeg}) figure_.drawLeg(*leg);
  for (const ArmArgs* arm : {&f.leftArm, &f.rightArm}) figure_.drawArm(*arm);
  popMatrix();
  checkFrameGlErrors();
}

StaticLayer::Key ZemmoModel::staticKey(const FigureArgs& f) const {
  StaticLayer::Key key;
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const DrawState* state = DrawState::Instance();
  key.add(projection, 16)
      .add(static_cast<double>(state->drawMode))
      .add(static_cast<double>(state->quality))
      .add(coarseFrame() ? 1.0 : 0.0)
      .add(f.posX)
      .add(f.posY)
      .add(f.posZ)
      .add(f.body.radius)
      .add(f.body.height)
      .add(f.body.chubbiness)
      .add(resources.list(kNoseList))
      .add(resources.list(kShoeList));
  return key;
}

void ZemmoModel::applyPendingPoses() {
  updateJumpPose();
  updateHugPose();
}

void ZemmoModel::markPosesApplied() {
  const ControlValues& c = values();
  pose.lastJumpValue = c.get(Jump);
  pose.lastJump = truncToInt(pose.lastJumpValue);
  pose.lastHugValue = c.get(Hug);
  pose.lastHug = truncToInt(pose.lastHugValue);
}

std::vector<BoundingSphere> ZemmoModel::sceneBounds() const {
  clay.wait();
  const PieceBounds pieces{clayBounds(clay.head), clayBounds(clay.ear), clayBounds(clay.eye),
                           clayBounds(clay.hair), clayBounds(clay.cap), clayBounds(clay.shoe)};
  return figureBounds(figureFromControls(values()), pieces);
}

void ZemmoModel::animationTick() {
  ModelerView::animationTick();
  walkTick(values(), pose);
}
