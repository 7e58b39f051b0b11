#include "draw/frame_recorder.h"

#include <GL/gl.h>

#include <cassert>

#include "clay/clay.h"
#include "clay/clay_buffer.h"
#include "draw/draw_split.h"
#include "draw/draw_state.h"

namespace {

FrameRecorder* gRecorder = nullptr;
bool gToGl = true;  // false while a recording only traces the figure
PieceListener* gPieceListener = nullptr;

void record(MatrixOp::Kind kind, double x, double y, double z, double angle = 0) {
  if (!gRecorder) return;
  MatrixOp op;
  op.kind = kind;
  op.x = x;
  op.y = y;
  op.z = z;
  op.angle = angle;
  gRecorder->matrixOp(op);
}

}  // namespace

FrameRecorder* activeRecorder() { return gRecorder; }

bool drawingToGl() { return gToGl; }

RecordingScope::RecordingScope(FrameRecorder& recorder, bool toGl) {
  assert(!gRecorder && "one recording at a time");
  gRecorder = &recorder;
  gToGl = toGl;
  ++DrawState::Instance()->recorders;
}

RecordingScope::~RecordingScope() {
  gRecorder = nullptr;
  gToGl = true;
  --DrawState::Instance()->recorders;
}

PieceListener* activePieceListener() { return gPieceListener; }

PieceListenerScope::PieceListenerScope(PieceListener& listener) {
  assert(!gPieceListener && "one piece listener at a time");
  gPieceListener = &listener;
}

PieceListenerScope::~PieceListenerScope() { gPieceListener = nullptr; }

PieceListenerPause::PieceListenerPause() : paused_(gPieceListener) { gPieceListener = nullptr; }

PieceListenerPause::~PieceListenerPause() { gPieceListener = paused_; }

void pushMatrix() {
  if (gToGl) glPushMatrix();
  if (gRecorder) gRecorder->pushMatrix();
}

void popMatrix() {
  if (gToGl) glPopMatrix();
  if (gRecorder) gRecorder->popMatrix();
}

void translated(double x, double y, double z) {
  if (gToGl) glTranslated(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void translatef(float x, float y, float z) {
  if (gToGl) glTranslatef(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void rotatef(float angle, float x, float y, float z) {
  if (gToGl) glRotatef(angle, x, y, z);
  record(MatrixOp::Rotate, x, y, z, angle);
}

void scaled(double x, double y, double z) {
  if (gToGl) glScaled(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void scalef(float x, float y, float z) {
  if (gToGl) glScalef(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void setMaterial(const float color[4]) {
  if (gToGl) glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
  if (gRecorder) gRecorder->material(color);
}

void beginPiece(const char* name) {
  if (gRecorder) gRecorder->beginPiece(name);
  if (gPieceListener && gToGl) gPieceListener->piece(name);
}

void markJoint(const char* name) {
  if (gRecorder) gRecorder->joint(name);
}

void drawClay(Clay& clay) {
  if (gRecorder) gRecorder->clay(clay);
  if (!gToGl || drawCallLeftOut()) return;
  // A painted mesh sets a material per vertex; what follows keeps its own.
  if (!clay.hasColors()) {
    clay.draw();
    return;
  }
  glPushAttrib(GL_LIGHTING_BIT);
  clay.draw();
  glPopAttrib();
}

void drawClay(Clay& clay, const ClayBuffer& buffer) {
  if (gRecorder) {
    drawClay(clay);
    return;
  }
  if (drawCallLeftOut()) return;
  GLint compiling = 0, renderMode = GL_RENDER;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  if (compiling != 0 || renderMode != GL_RENDER || !buffer.uploaded()) {
    drawClay(clay);
    return;
  }
  DrawState* state = DrawState::Instance();
  const int skipped = buffer.draw(mayLeaveOutHidden(), state->pickRegion);
  if (skipped == buffer.runCount())
    ++state->skippedPieces;
  else
    state->skippedRuns += skipped;
}
