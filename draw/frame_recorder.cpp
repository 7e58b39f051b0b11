#include "draw/frame_recorder.h"

#include <GL/gl.h>

#include <cassert>

#include "clay/clay.h"
#include "clay/clay_buffer.h"
#include "draw/draw_state.h"

namespace {

FrameRecorder* gRecorder = nullptr;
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

RecordingScope::RecordingScope(FrameRecorder& recorder) {
  assert(!gRecorder && "one recording at a time");
  gRecorder = &recorder;
  ++DrawState::Instance()->recorders;
}

RecordingScope::~RecordingScope() {
  gRecorder = nullptr;
  --DrawState::Instance()->recorders;
}

PieceListener* activePieceListener() { return gPieceListener; }

PieceListenerScope::PieceListenerScope(PieceListener& listener) {
  assert(!gPieceListener && "one piece listener at a time");
  gPieceListener = &listener;
}

PieceListenerScope::~PieceListenerScope() { gPieceListener = nullptr; }

void pushMatrix() {
  glPushMatrix();
  if (gRecorder) gRecorder->pushMatrix();
}

void popMatrix() {
  glPopMatrix();
  if (gRecorder) gRecorder->popMatrix();
}

void translated(double x, double y, double z) {
  glTranslated(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void translatef(float x, float y, float z) {
  glTranslatef(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void rotatef(float angle, float x, float y, float z) {
  glRotatef(angle, x, y, z);
  record(MatrixOp::Rotate, x, y, z, angle);
}

void scaled(double x, double y, double z) {
  glScaled(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void scalef(float x, float y, float z) {
  glScalef(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void setMaterial(const float color[4]) {
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
  if (gRecorder) gRecorder->material(color);
}

void beginPiece(const char* name) {
  if (gRecorder) gRecorder->beginPiece(name);
  if (gPieceListener) gPieceListener->piece(name);
}

void markJoint(const char* name) {
  if (gRecorder) gRecorder->joint(name);
}

void drawClay(Clay& clay) {
  if (gRecorder) gRecorder->clay(clay);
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
  GLint compiling = 0, renderMode = GL_RENDER;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  if (gRecorder || compiling != 0 || renderMode != GL_RENDER || !buffer.uploaded()) {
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
