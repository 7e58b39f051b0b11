#include "draw/draw_state.h"

#include <GL/gl.h>

#include "common/view_volume.h"

namespace {

thread_local DrawState* tCopy = nullptr;

}  // namespace

DrawState* DrawState::Instance() {
  static DrawState* instance = new DrawState();
  return tCopy ? tCopy : instance;
}

DrawStateCopy::DrawStateCopy(const DrawState& from) : copy_(from), previous_(tCopy) {
  tCopy = &copy_;
}

DrawStateCopy::~DrawStateCopy() { tCopy = previous_; }

DrawState* setDrawMode(DrawMode mode) {
  DrawState* state = DrawState::Instance();
  state->drawMode = mode;
  return state;
}

DrawState* setQuality(Quality quality) {
  DrawState* state = DrawState::Instance();
  state->quality = quality;
  return state;
}

Quality frameQuality() {
  const Quality chosen = DrawState::Instance()->quality;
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

int slicesForQuality(Quality quality) {
  static const int kSlices[] = {32, 20, 12, 8};  // High, Medium, Low, Poor
  const int index = static_cast<int>(quality);
  if (index < 0 || index > 3) return kSlices[static_cast<int>(Quality::Medium)];
  return kSlices[index];
}

void applyDrawMode() {
  switch (DrawState::Instance()->drawMode) {
    case DrawMode::Normal:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_SMOOTH);
      break;
    case DrawMode::Wireframe:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glShadeModel(GL_FLAT);
      break;
    case DrawMode::FlatShaded:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_FLAT);
      break;
  }
}

bool mayLeaveOutHidden() {
  if (!DrawState::Instance()->skipHidden || recordingFrame()) return false;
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
  DrawState* state = DrawState::Instance();
  if (ViewVolume(projection, modelview).outside(center, radius)) {
    ++state->skippedPieces;
    return true;
  }
  if (!state->pickRegion) return false;
  double narrowed[16];
  multiplyMatrices(state->pickRegion, projection, narrowed);
  return ViewVolume(narrowed, modelview).outside(center, radius);
}
