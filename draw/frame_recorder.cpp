/*
 * Passes each drawing operation to OpenGL, to the recorders of the current draw context, or to
 * both. The context decides: its toGl flag gates the GL calls, and its recorder list receives the
 * same operation with the same values. Scope objects install recorders and piece listeners there
 * and take them out again, so they must end in the reverse order of their creation.
 */
#include "draw/frame_recorder.h"

#include <GL/gl.h>

#include <cassert>

#include "clay/clay.h"
#include "clay/clay_buffer.h"
#include "draw/draw_split.h"

namespace {

// The frame's recorders, each told of op in turn; none outside a frame.
template <typename Op>
void forEachRecorder(Op op) {
  // Without a current context the operation is dropped, so callers need no check of their own.
  if (DrawContext* frame = currentDrawContext())
    for (FrameRecorder* recorder : frame->recorders) op(*recorder);
}

void record(MatrixOp::Kind kind, double x, double y, double z, double angle = 0) {
  if (!recordingFrame()) return;
  MatrixOp op;
  op.kind = kind;
  op.x = x;
  op.y = y;
  op.z = z;
  op.angle = angle;
  forEachRecorder([&](FrameRecorder& r) { r.matrixOp(op); });
}

}  // namespace

bool drawingToGl() {
  const DrawContext* frame = currentDrawContext();
  // Drawing without a context goes to GL; only a context with toGl cleared holds it back.
  return !frame || frame->toGl;
}

bool recorderSeesGeometry() {
  bool sees = false;
  // One recorder that wants geometry is enough, and with no recorders the answer is false.
  forEachRecorder([&](FrameRecorder& r) { sees = sees || r.seesGeometry(); });
  return sees;
}

void recordCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                  double lookZ) {
  forEachRecorder([&](FrameRecorder& r) { r.camera(eyeX, eyeY, eyeZ, lookX, lookY, lookZ); });
}

void recordLight(unsigned id, const float position[4], const float diffuse[4]) {
  forEachRecorder([&](FrameRecorder& r) { r.light(id, position, diffuse); });
}

RecordingScope::RecordingScope(FrameRecorder& recorder, bool toGl) {
  if (toGl) {
    frame_.reset(new FrameContext());
    (*frame_)->recorders.push_back(&recorder);
    return;
  }
  const DrawContext* frame = currentDrawContext();
  // A trace takes over the draw mode and quality of the surrounding frame but not its recorders,
  // so those don't see the traced operations.
  trace_.reset(frame ? new DrawContext(frame->drawMode, frame->quality) : new DrawContext());
  trace_->toGl = false;
  trace_->recorders.push_back(&recorder);
  // Made last because it refers to trace_. Members are destroyed in reverse order of declaration,
  // so this scope ends before the context it installed is freed.
  traceScope_.reset(new DrawContextScope(*trace_));
}

RecordingScope::~RecordingScope() {
  // Removes whichever recorder was added last, hence the need for strict nesting. A trace needs no
  // removal, as its recorder list goes with its context.
  if (frame_) (*frame_)->recorders.pop_back();
}

PieceListener* activePieceListener() {
  const DrawContext* frame = currentDrawContext();
  return frame ? frame->pieceListener : nullptr;
}

PieceListenerScope::PieceListenerScope(PieceListener& listener) {
  assert(!frame_->pieceListener && "one piece listener at a time");
  frame_->pieceListener = &listener;
}

// Sets null instead of an earlier listener, which relies on there being one at a time.
PieceListenerScope::~PieceListenerScope() { frame_->pieceListener = nullptr; }

PieceListenerPause::PieceListenerPause() : paused_(activePieceListener()) {
  if (DrawContext* frame = currentDrawContext()) frame->pieceListener = nullptr;
}

PieceListenerPause::~PieceListenerPause() {
  // Restores into the context current now, so the pause must end under the same context in which
  // it began.
  if (DrawContext* frame = currentDrawContext()) frame->pieceListener = paused_;
}

void pushMatrix() {
  if (drawingToGl()) glPushMatrix();
  forEachRecorder([](FrameRecorder& r) { r.pushMatrix(); });
}

void popMatrix() {
  if (drawingToGl()) glPopMatrix();
  forEachRecorder([](FrameRecorder& r) { r.popMatrix(); });
}

void translated(double x, double y, double z) {
  if (drawingToGl()) glTranslated(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void translatef(float x, float y, float z) {
  if (drawingToGl()) glTranslatef(x, y, z);
  record(MatrixOp::Translate, x, y, z);
}

void rotatef(float angle, float x, float y, float z) {
  if (drawingToGl()) glRotatef(angle, x, y, z);
  // The angle moves from first argument to last; the axis is passed on unnormalised.
  record(MatrixOp::Rotate, x, y, z, angle);
}

void scaled(double x, double y, double z) {
  if (drawingToGl()) glScaled(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void scalef(float x, float y, float z) {
  if (drawingToGl()) glScalef(x, y, z);
  record(MatrixOp::Scale, x, y, z);
}

void setMaterial(const float color[4]) {
  if (drawingToGl()) glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
  forEachRecorder([&](FrameRecorder& r) { r.material(color); });
}

void beginPiece(const char* name) {
  forEachRecorder([&](FrameRecorder& r) { r.beginPiece(name); });
  // The listener may change GL state, so it is left out of a trace, while recorders hear the name
  // either way.
  if (PieceListener* listener = activePieceListener())
    if (drawingToGl()) listener->piece(name);
}

void markJoint(const char* name) {
  forEachRecorder([&](FrameRecorder& r) { r.joint(name); });
}

void drawClay(Clay& clay) {
  // Reported before the early return, so a recorder still gets a clay whose GL drawing is left out
  // or only traced.
  forEachRecorder([&](FrameRecorder& r) { r.clay(clay); });
  if (!drawingToGl() || drawCallLeftOut()) return;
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
  // The buffer path below reports no clay to recorders, so one that needs the geometry is sent
  // through the mesh overload.
  if (recorderSeesGeometry()) {
    drawClay(clay);
    return;
  }
  if (drawCallLeftOut()) return;
  GLint compiling = 0, renderMode = GL_RENDER;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  // A nonzero list index means a display list is being compiled. An undrawable buffer also falls
  // back to the mesh.
  if (compiling != 0 || renderMode != GL_RENDER || !buffer.drawable()) {
    drawClay(clay);
    return;
  }
  const FrameContext frame;
  const int skipped = buffer.draw(mayLeaveOutHidden(), frame->pickRegion);
  // A clay skipped whole counts as one piece and adds no runs: 8 of 8 raises skippedPieces by 1,
  // while 3 of 8 adds 3 to skippedRuns.
  if (skipped == buffer.runCount())
    ++frame->skippedPieces;
  else
    frame->skippedRuns += skipped;
}
