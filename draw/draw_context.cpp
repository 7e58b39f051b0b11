/*
 * Keeps for each thread a pointer to the context of the frame being drawn, and answers from it
 * which quality, draw mode and culling apply. The scopes put back the pointer or setting they
 * found, so nested ones must end in the reverse order of their start. With no context current, the
 * answers come from DrawState's options.
 */
#include "draw/draw_context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "common/view_volume.h"
#include "draw/draw_state.h"

namespace {

// Global because the primitives and wrappers keep their plain signatures:
// the frame's drawer sets it for the frame (DrawContextScope). One a thread:
// a frame drawn in parts (draw_split.h) draws on several at once.
thread_local DrawContext* gCurrent = nullptr;

}  // namespace

DrawContext::DrawContext()
    : DrawContext(DrawState::Instance()->drawMode, DrawState::Instance()->quality) {}

DrawContext::DrawContext(DrawMode drawMode, Quality quality)
    : drawMode(drawMode), quality(quality), skipHidden(DrawState::Instance()->skipHidden) {}

DrawContext::~DrawContext() {
  if (quadric_) gluDeleteQuadric(quadric_);
}

GLUquadric* DrawContext::quadric(unsigned orientation) {
  // It holds only the draw style, texture coordinates and orientation, and
  // it is not tied to a GL context.
  if (!quadric_) {
    quadric_ = gluNewQuadric();
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    gluQuadricTexture(quadric_, GL_TRUE);
  }
  // Set on every call, because the one quadric is shared and an earlier caller may have left it
  // turned the other way.
  gluQuadricOrientation(quadric_, orientation);
  return quadric_;
}

DrawContext* currentDrawContext() { return gCurrent; }

DrawContextScope::DrawContextScope(DrawContext& context) : previous_(gCurrent) {
  gCurrent = &context;
}

DrawContextScope::~DrawContextScope() { gCurrent = previous_; }

FrameContext::FrameContext() : context_(gCurrent) {
  if (context_) return;
  own_.reset(new DrawContext());
  context_ = gCurrent = own_.get();
}

FrameContext::~FrameContext() {
  // Only the scope that made a context clears the pointer, and it found null when it began. This
  // body runs before own_ frees the context, so the pointer is cleared first.
  if (own_) gCurrent = nullptr;
}

bool recordingFrame() { return gCurrent && gCurrent->recording(); }

bool coarseFrame() { return gCurrent && gCurrent->coarse && !gCurrent->recording(); }

Quality frameQuality() {
  const Quality chosen = gCurrent ? gCurrent->quality : DrawState::Instance()->quality;
  if (!coarseFrame()) return chosen;
  switch (chosen) {
    case Quality::High:
      return Quality::Medium;
    case Quality::Medium:
      return Quality::Low;
    default:
      return Quality::Poor;
  }
}

DrawMode frameDrawMode() { return gCurrent ? gCurrent->drawMode : DrawState::Instance()->drawMode; }

// frame_ is declared before previous_, so there is a context by the time its coarse is read.
// Outside any frame that context belongs to this scope, and the setting goes with it.
DetailScope::DetailScope(bool coarse) : previous_(frame_->coarse) { frame_->coarse = coarse; }

DetailScope::~DetailScope() { frame_->coarse = previous_; }

bool mayLeaveOutHidden() {
  const bool skipHidden = gCurrent ? gCurrent->skipHidden : DrawState::Instance()->skipHidden;
  if (!skipHidden || recordingFrame()) return false;
  GLint compiling = 0, renderMode = GL_RENDER;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  return compiling == 0 && renderMode == GL_RENDER;
}

bool pieceOutsideView(const double center[3], double radius) {
  if (!mayLeaveOutHidden()) return false;
  double projection[16], modelview[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  if (ViewVolume(projection, modelview).outside(center, radius)) {
    if (gCurrent) ++gCurrent->skippedPieces;
    return true;
  }
  if (!gCurrent || !gCurrent->pickRegion) return false;
  double narrowed[16];
  // The region's transform stands on the left, so it acts on clip coordinates, after the
  // projection.
  multiplyMatrices(gCurrent->pickRegion, projection, narrowed);
  return ViewVolume(narrowed, modelview).outside(center, radius);
}
