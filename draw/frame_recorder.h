#pragma once

#include <memory>

#include "draw/draw_context.h"

// The thin recording layer beside the figure's GL calls. The figure draws
// through these wrappers; each makes the GL call it names and, while a
// recorder is active, hands the same operation to it. An export thus sees
// the frame's own transforms, pieces and geometry as the figure applies
// them, without reading anything back from GL.

class Clay;
class ClayBuffer;

// One modelview operation as GL applies it: the new matrix is the current
// one times the operation's matrix. Values as the call passed them (a float
// call's values widened to double); angles in degrees; a rotation's axis as
// given (GL normalises it).
struct MatrixOp {
  enum Kind { Translate, Rotate, Scale };
  Kind kind = Translate;
  double x = 0, y = 0, z = 0;
  double angle = 0;  // Rotate only
};

// One GLU call of the primitives, in the coordinates of the current
// modelview. Sphere: radius. CylinderSide: radius (base), topRadius, height.
// Disk: radius (outer, the inner one is 0) in the plane z, normals towards
// -z when inside (GLU_INSIDE), else +z. stacks are a disk's loops.
struct GluShape {
  enum Kind { Sphere, CylinderSide, Disk };
  Kind kind = Sphere;
  double radius = 0;
  double topRadius = 0;
  double height = 0;
  double z = 0;
  bool inside = false;
  int slices = 0;
  int stacks = 0;
};

// Every operation does nothing unless a recorder wants it.
class FrameRecorder {
 public:
  virtual ~FrameRecorder() = default;
  virtual void pushMatrix() {}
  virtual void popMatrix() {}
  virtual void matrixOp(const MatrixOp&) {}
  // Names the piece that the geometry from here on belongs to.
  virtual void beginPiece(const char*) {}
  // A joint of the figure's skeleton at the current modelview: its origin
  // is the pivot, and whatever is drawn under this matrix (until the pop
  // that leaves it) turns with the joint.
  virtual void joint(const char*) {}
  // The material colour set for what follows (GL_FRONT ambient and
  // diffuse), red, green, blue, alpha.
  virtual void material(const float[4]) {}
  virtual void shape(const GluShape&) {}
  // A clay mesh drawn at the current modelview; it outlives the recording.
  virtual void clay(const Clay&) {}

  // The view's camera, as it applies its viewing transform.
  virtual void camera(double /*eyeX*/, double /*eyeY*/, double /*eyeZ*/, double /*lookX*/,
                      double /*lookY*/, double /*lookZ*/) {}
  // A light the view has just placed in GL (GL_LIGHT0, GL_LIGHT1), with
  // the position and diffuse colour it passed.
  virtual void light(unsigned /*id*/, const float[4] /*position*/, const float[4] /*diffuse*/) {}
  // A renderSphere or renderCylinder call at the current GL modelview,
  // after its draw mode is applied. True when the recorder stands in for
  // its drawing: nothing of the primitive is then drawn or reported.
  virtual bool sphere(double /*radius*/) { return false; }
  virtual bool cylinder(double /*height*/, double /*baseRadius*/, double /*topRadius*/) {
    return false;
  }
  // Whether it records the geometry drawn: what the view's display lists
  // hold is then drawn directly, and clay as a mesh, so that it sees them.
  // Otherwise both draw as on screen.
  virtual bool seesGeometry() const { return true; }
};

// False while a recording only traces the figure (RecordingScope): code
// that draws beside the wrappers then leaves GL alone.
bool drawingToGl();
// Whether a recorder of the frame sees its geometry (seesGeometry).
bool recorderSeesGeometry();
// The camera and the lights of the frame, for its recorders.
void recordCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                  double lookZ);
void recordLight(unsigned id, const float position[4], const float diffuse[4]);

// While alive, recorder receives every operation of the frames drawn, and
// no cache stands in for a draw call. It joins the frame's context when a
// caller set one (several may record one frame), else makes one. With toGl
// false the figure is only traced, in a context of its own with the
// frame's options: nothing reaches GL, which then needs no context.
class RecordingScope {
 public:
  explicit RecordingScope(FrameRecorder& recorder, bool toGl = true);
  ~RecordingScope();
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;

 private:
  std::unique_ptr<DrawContext> trace_;
  std::unique_ptr<DrawContextScope> traceScope_;
  std::unique_ptr<FrameContext> frame_;
};

// Told of every piece the figure names, whether or not a recorder runs: the
// view marks pieces through it to pick them and to highlight one. It may
// change GL state between pieces; it runs outside any display list.
class PieceListener {
 public:
  virtual ~PieceListener() = default;
  virtual void piece(const char* name) = 0;
};

// The listener told of pieces; null while none is installed.
PieceListener* activePieceListener();
// Whether anyone wants the pieces' names: the figure may skip naming them.
inline bool piecesObserved() { return recordingFrame() || activePieceListener(); }

// While alive, listener is told of every piece drawn in the frame's
// context, and no cache that hides pieces (the static layer) stands in for
// them. One at a time (asserted).
class PieceListenerScope {
 public:
  explicit PieceListenerScope(PieceListener& listener);
  ~PieceListenerScope();
  PieceListenerScope(const PieceListenerScope&) = delete;
  PieceListenerScope& operator=(const PieceListenerScope&) = delete;

 private:
  FrameContext frame_;
};
// While alive, no listener is told of pieces (what is drawn is not the
// figure's own: a ghost); the one installed before comes back after.
class PieceListenerPause {
 public:
  PieceListenerPause();
  ~PieceListenerPause();
  PieceListenerPause(const PieceListenerPause&) = delete;
  PieceListenerPause& operator=(const PieceListenerPause&) = delete;

 private:
  PieceListener* paused_;
};

// The figure's matrix, material and piece calls.
void pushMatrix();
void popMatrix();
void translated(double x, double y, double z);
void translatef(float x, float y, float z);
void rotatef(float angle, float x, float y, float z);
void scaled(double x, double y, double z);
void scalef(float x, float y, float z);
void setMaterial(const float color[4]);
void beginPiece(const char* name);
void markJoint(const char* name);
// Clay::draw, reported first; the material in force stays in force.
void drawClay(Clay& clay);
// The clay from its buffers, but directly (as drawClay(clay)) while
// recording, compiling a list or in feedback or selection mode, which must
// see the vertices. buffer holds clay's upload in the current context.
void drawClay(Clay& clay, const ClayBuffer& buffer);
