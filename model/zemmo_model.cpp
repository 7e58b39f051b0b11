#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>

#include "draw/draw_state.h"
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
    : ModelerView(x, y, w, h, label), clay(sculpting), renderer_(clay, resources) {}

void ZemmoModel::compileLists() { renderer_.compileLists(); }

// The view releases the lists and buffers with the rest of its resources.
ZemmoModel::~ZemmoModel() = default;

ControlValues& ZemmoModel::values() const {
  assert(controls() && "the model draws only once it has its control values");
  return *controls();
}

void ZemmoModel::draw() {
  FigureDrawOptions options;
  options.width = w();
  options.height = h();
  options.coarse = coarseDetail();
  options.sampleX = sampleX();
  options.sampleY = sampleY();
  options.ghosts = &frameGhosts();
  // A first frame's deferred lists are pinned at the frame's detail.
  const DetailScope detail(options.coarse);
  prepareContext();
  // The poses may change controls, so they run before the frame reads any.
  applyPendingPoses();
  renderer_.drawFrame(values(), *camera, options);
}

void ZemmoModel::applyPendingPoses() { ::applyPendingPoses(values(), pose); }

void ZemmoModel::markPosesApplied() { ::markPosesApplied(values(), pose); }

std::vector<BoundingSphere> ZemmoModel::sceneBounds() {
  // The bounds follow the very transforms the frame is drawn with.
  return recordingBounds(traceFigure());
}

FigureRecording ZemmoModel::traceFigure() { return traceFigure(values()); }

FigureRecording ZemmoModel::traceFigure(const ControlValues& at) { return renderer_.trace(at); }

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
