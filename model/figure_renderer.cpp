#include "model/figure_renderer.h"

#include <GL/gl.h>

#include "draw/draw_context.h"
#include "draw/draw_split.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/ghost_pass.h"
#include "draw/gl_errors.h"
#include "draw/primitives.h"
#include "model/figure.h"
#include "model/zemmo_clay.h"
#include "view/frame_setup.h"
#include "view/view_resources.h"

namespace {

// Sets the draw mode and quality of the frame's context (the caller's, or
// one of its own) for its lifetime, then puts back what it found.
class DrawChoicesScope {
 public:
  DrawChoicesScope(DrawMode mode, Quality quality)
      : mode_(frame_->drawMode), quality_(frame_->quality) {
    frame_->drawMode = mode;
    frame_->quality = quality;
  }
  ~DrawChoicesScope() {
    frame_->drawMode = mode_;
    frame_->quality = quality_;
  }
  DrawChoicesScope(const DrawChoicesScope&) = delete;
  DrawChoicesScope& operator=(const DrawChoicesScope&) = delete;

 private:
  FrameContext frame_;
  DrawMode mode_;
  Quality quality_;
};

}  // namespace

FigureDrawOptions::FigureDrawOptions()
    : drawMode(DrawState::Instance()->drawMode), quality(DrawState::Instance()->quality) {}

FigureRenderer::FigureRenderer(ZemmoClay& clay, ViewResources& resources)
    : clay_(clay), resources_(resources), figure_(clay, resources) {}

void FigureRenderer::compileLists() {
  clay_.wait();
  figure_.compileLists();
}

void FigureRenderer::drawFrame(const ControlValues& values, ModelerCamera& camera,
                               const FigureDrawOptions& options) {
  clay_.wait();
  const DrawChoicesScope choices(options.drawMode, options.quality);
  const DetailScope detail(options.coarse);
  setUpFrame(camera, options.width, options.height, options.sampleX, options.sampleY);
  const PrimitiveListScope lists(resources_.listsDeferred() ? nullptr
                                                            : &resources_.primitiveLists);
  const FigureArgs f = figureFromControls(values);

  // While only the limbs move (the walk), the static layer brings the body
  // and head back.
  figure_.draw(
      f,
      [&] {
        return !drawingPart() &&
               resources_.staticLayer.restore(staticKey(f, options), options.width,
                                              options.height);
      },
      [&](bool drawnNow) {
        // Part of a frame is no layer to bring back.
        if (drawnNow && !drawingPart()) resources_.staticLayer.fill();
        // Hands the body and head to the renderer's threads now rather than
        // at the swap, so they rasterise while the limbs are sent.
        if (!recordingFrame()) glFlush();
      });
  if (options.ghosts && !options.ghosts->empty() && !recordingFrame())
    drawGhosts(*options.ghosts);
  checkFrameGlErrors();
}

void FigureRenderer::drawGhosts(const std::vector<GhostPose>& ghosts) {
  // Pale blue before, pale green after, as most onion skins tell them apart.
  const float before[3] = {0.6f, 0.7f, 1.0f};
  const float after[3] = {0.6f, 1.0f, 0.65f};
  // Ghosts take the navigation detail: two passes each, and only a hint.
  const DetailScope detail(true);
  for (const GhostPose& ghost : ghosts) {
    const FigureArgs f = figureFromControls(SnapshotValues(ghost.values));
    drawGhost(ghost.after ? after : before, [&] { figure_.draw(f); });
  }
}

StaticLayer::Key FigureRenderer::staticKey(const FigureArgs& f,
                                           const FigureDrawOptions& options) const {
  StaticLayer::Key key;
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  key.add(projection, 16)
      .add(static_cast<double>(options.drawMode))
      .add(static_cast<double>(options.quality))
      .add(coarseFrame() ? 1.0 : 0.0)
      .add(f.posX)
      .add(f.posY)
      .add(f.posZ)
      .add(f.body.radius)
      .add(f.body.height)
      .add(f.body.chubbiness)
      .add(resources_.list(kNoseList))
      .add(resources_.list(kShoeList));
  return key;
}

FigureRecording FigureRenderer::trace(const ControlValues& values) {
  clay_.wait();
  MeshRecorder recorder;
  const RecordingScope trace(recorder, false);
  figure_.draw(figureFromControls(values));
  return recorder.recording();
}
