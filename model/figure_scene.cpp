/*
 * Draws the posed figure into the current context, whole or, for the one frame after
 * drawNextInParts, shared between this thread and the other FrameParts. A shared frame is put
 * together in drawn_ and not in the context, so it has to be fetched with takeDrawnFrame; when
 * that returns false, the context holds the picture.
 */
#include "model/figure_scene.h"

#include <cassert>
#include <utility>

#include "draw/draw_context.h"
#include "draw/draw_split.h"

FigureScene::FigureScene(int width, int height, ZemmoClay::Sculpting sculpting)
    : clay(sculpting), renderer_(clay, resources), width_(width), height_(height) {}

ControlValues& FigureScene::values() const {
  assert(controls() && "the figure draws only once it has its control values");
  return *controls();
}

void FigureScene::prepare(bool drawnOnce) {
  if (drawnOnce) {
    resources.deferLists();
    resources.drawClayInPlace();
  } else {
    renderer_.compileLists();
  }
}

void FigureScene::drawFrameNow() {
  // The poses may change controls, so they run before the frame reads any.
  applyPendingPoses();
  FigureDrawOptions options;
  options.width = width_;
  options.height = height_;
  options.sampleX = sampleX();
  options.sampleY = sampleY();
  // Pixels of an earlier frame nobody took must not pass for this one's.
  drawn_.clear();
  const DrawContext* current = currentDrawContext();
  // Parts are drawn for nothing but pixels: no one records or watches them.
  if (!parts_.empty() && !recordingFrame() &&
      (!current || (!current->pieceListener && !current->pickRegion))) {
    const std::vector<std::unique_ptr<FramePart>> others = std::move(parts_);
    parts_.clear();
    clay.wait();
    for (const auto& other : others) other->start(values(), *camera, options, resources);
    {
      // With one other part, this thread draws part 0 of 2.
      const DrawPartScope part(0, static_cast<int>(others.size()) + 1);
      renderer_.drawFrame(values(), *camera, options);
    }
    FramePixels frame = readFramePixels(width_, height_);
    bool whole = true;
    for (const auto& other : others) {
      FramePixels pixels;
      // finish comes before && whole so that each part is waited for even after one has failed:
      // its thread may still be using resources, which the whole redraw below draws with.
      whole = other->finish(pixels) && whole;
      if (whole) putPartOnto(frame, pixels);
    }
    if (whole) {
      drawn_ = rgbOf(frame);
      return;
    }
  }
  renderer_.drawFrame(values(), *camera, options);
}

void FigureScene::animationTick() { walkTick(values(), pose); }

void FigureScene::applyPendingPoses() { ::applyPendingPoses(values(), pose); }

void FigureScene::markPosesApplied() { ::markPosesApplied(values(), pose); }

bool FigureScene::takeDrawnFrame(std::vector<unsigned char>& rgb) {
  if (drawn_.empty()) return false;
  rgb = std::move(drawn_);
  drawn_.clear();
  return true;
}
