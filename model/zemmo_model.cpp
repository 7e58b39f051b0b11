#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>

#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "draw/frame_recorder.h"
#include "draw/ghost_pass.h"
#include "draw/gl_errors.h"
#include "draw/primitives.h"
#include "model/figure_bounds.h"
#include "model/limb_reach.h"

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
  const PrimitiveListScope lists(resources.listsDeferred() ? nullptr : &resources.primitiveLists);
  // The poses may change controls, so they run before the figure reads any.
  applyPendingPoses();
  const FigureArgs f = figureFromControls(values());

  // While only the limbs move (the walk), the static layer brings the body
  // and head back.
  figure_.draw(
      f, [&] { return resources.staticLayer.restore(staticKey(f), w(), h()); },
      [&](bool drawnNow) {
        if (drawnNow) resources.staticLayer.fill();
        // Hands the body and head to the renderer's threads now rather than
        // at the swap, so they rasterise while the limbs are sent.
        if (!recordingFrame()) glFlush();
      });
  if (!frameGhosts().empty() && !recordingFrame()) drawGhosts();
  checkFrameGlErrors();
}

void ZemmoModel::drawGhosts() {
  // Pale blue before, pale green after, as most onion skins tell them apart.
  const float before[3] = {0.6f, 0.7f, 1.0f};
  const float after[3] = {0.6f, 1.0f, 0.65f};
  // Ghosts take the navigation detail: two passes each, and only a hint.
  const DetailScope detail(true);
  for (const GhostPose& ghost : frameGhosts()) {
    const FigureArgs f = figureFromControls(SnapshotValues(ghost.values));
    drawGhost(ghost.after ? after : before, [&] { figure_.draw(f); });
  }
}

StaticLayer::Key ZemmoModel::staticKey(const FigureArgs& f) const {
  StaticLayer::Key key;
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const FrameContext frame;
  key.add(projection, 16)
      .add(static_cast<double>(frame->drawMode))
      .add(static_cast<double>(frame->quality))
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

std::vector<BoundingSphere> ZemmoModel::sceneBounds() {
  // The bounds follow the very transforms the frame is drawn with.
  return recordingBounds(traceFigure());
}

FigureRecording ZemmoModel::traceFigure() { return traceFigure(values()); }

FigureRecording ZemmoModel::traceFigure(const ControlValues& at) {
  clay.wait();
  MeshRecorder recorder;
  const RecordingScope trace(recorder, false);
  figure_.draw(figureFromControls(at));
  return recorder.recording();
}

std::unique_ptr<LimbPlacer> ZemmoModel::placerFor(Limb limb) {
  LimbReach reach;
  const auto trace = [this](const ControlValues& at) { return traceFigure(at); };
  if (!reach.build(limb, trace, values(), characterControls())) return nullptr;
  return std::unique_ptr<LimbPlacer>(new ReachPlacer(std::move(reach)));
}

void ZemmoModel::animationTick() {
  ModelerView::animationTick();
  walkTick(values(), pose);
}
