#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>

#include "draw/draw_state.h"
#include "draw/gl_errors.h"
#include "model/figure_bounds.h"
#include "model/limb_reach.h"
#include "view/frame_setup.h"

ModelerView* createModel(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label);
}

ModelerView* createModelSculptingAhead(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label, ZemmoClay::InBackground);
}

ZemmoModel::ZemmoModel(int x, int y, int w, int h, const char* label,
                       ZemmoClay::Sculpting sculpting)
    : ModelerView(x, y, w, h, label), clay(sculpting), renderer_(clay, resources) {}

void ZemmoModel::compileLists() {
  ahead_.reset();
  ending_.reset();
  renderer_.compileLists();
}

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
  if (ahead_ && putFrameDrawnAhead(options)) return;
  renderer_.drawFrame(values(), *camera, options);
}

void ZemmoModel::hide() {
  ahead_.reset();
  ending_.reset();
  ModelerView::hide();
}

void ZemmoModel::drawFirstFrameAhead() {
  if (!ahead_ && FirstFrameAhead::worthDrawing())
    ahead_ = std::make_unique<FirstFrameAhead>(clay, FirstFrameInputs(values(), *camera, w(), h()));
}

bool ZemmoModel::putFrameDrawnAhead(const FigureDrawOptions& options) {
  // Whatever it drew, its thread is done with the clay once take returns;
  // the context it leaves goes once this frame is on screen (compileLists).
  ending_ = std::move(ahead_);
  FirstFrameAhead* const ahead = ending_.get();
  std::vector<unsigned char> bgra;
  const bool plain = !options.coarse && options.sampleX == 0 && options.sampleY == 0 &&
                     (!options.ghosts || options.ghosts->empty());
  const bool taken = ahead->take(FirstFrameInputs(values(), *camera, w(), h()), bgra);
  if (!taken || !plain) return false;
  // The frame's set-up as drawFrame makes it, so that the next frame finds
  // the state it would have found.
  setUpFrame(*camera, w(), h(), 0, 0);
  if (!putFramePixels(w(), h(), bgra)) return false;
  checkFrameGlErrors();
  return true;
}

void ZemmoModel::applyPendingPoses() { ::applyPendingPoses(values(), pose); }

void ZemmoModel::markPosesApplied() { ::markPosesApplied(values(), pose); }

std::vector<BoundingSphere> ZemmoModel::sceneBounds() {
  // The bounds follow the very transforms the frame is drawn with.
  return recordingBounds(traceFigure());
}

FigureRecording ZemmoModel::traceFigure() { return traceFigure(values()); }

FigureRecording ZemmoModel::traceFigure(const ControlValues& at) {
  // A trace uploads the clay too: a thread drawing ahead must be done with it.
  ahead_.reset();
  return renderer_.trace(at);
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
