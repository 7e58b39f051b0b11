#include "model/figure_scene.h"

#include <cassert>

FigureScene::FigureScene(int width, int height, ZemmoClay::Sculpting sculpting)
    : clay(sculpting), renderer_(clay, resources), width_(width), height_(height) {}

ControlValues& FigureScene::values() const {
  assert(controls() && "the figure draws only once it has its control values");
  return *controls();
}

void FigureScene::prepare(bool drawnOnce) {
  if (drawnOnce)
    resources.deferLists();
  else
    renderer_.compileLists();
}

void FigureScene::drawFrameNow() {
  // The poses may change controls, so they run before the frame reads any.
  applyPendingPoses();
  FigureDrawOptions options;
  options.width = width_;
  options.height = height_;
  options.sampleX = sampleX();
  options.sampleY = sampleY();
  renderer_.drawFrame(values(), *camera, options);
}

void FigureScene::animationTick() { walkTick(values(), pose); }

void FigureScene::applyPendingPoses() { ::applyPendingPoses(values(), pose); }

void FigureScene::markPosesApplied() { ::markPosesApplied(values(), pose); }
