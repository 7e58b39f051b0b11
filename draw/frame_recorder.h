#pragma once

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

class FrameRecorder {
 public:
  virtual ~FrameRecorder() = default;
  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  virtual void matrixOp(const MatrixOp& op) = 0;
  // Names the piece that the geometry from here on belongs to.
  virtual void beginPiece(const char* name) = 0;
  // A joint of the figure's skeleton at the current modelview: its origin
  // is the pivot, and whatever is drawn under this matrix (until the pop
  // that leaves it) turns with the joint.
  virtual void joint(const char* name) = 0;
  // The material colour set for what follows (GL_FRONT ambient and
  // diffuse), red, green, blue, alpha.
  virtual void material(const float color[4]) = 0;
  virtual void shape(const GluShape& shape) = 0;
  // A clay mesh drawn at the current modelview; it outlives the recording.
  virtual void clay(const Clay& clay) = 0;
};

// The recorder the wrappers report to; null while nothing records.
FrameRecorder* activeRecorder();
// False while a recording only traces the figure (RecordingScope): code
// that draws beside the wrappers then leaves GL alone.
bool drawingToGl();

// While alive, recorder receives every operation of the frames drawn and
// the draw state counts one more export recording a frame, so that no cache
// stands in for a draw call. With toGl false the figure is only traced:
// nothing reaches GL, which then needs no context. One at a time (asserted).
class RecordingScope {
 public:
  explicit RecordingScope(FrameRecorder& recorder, bool toGl = true);
  ~RecordingScope();
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;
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
inline bool piecesObserved() { return activeRecorder() || activePieceListener(); }

// While alive, listener is told of every piece drawn, and no cache that
// hides pieces (the static layer) stands in for them. One at a time (asserted).
class PieceListenerScope {
 public:
  explicit PieceListenerScope(PieceListener& listener);
  ~PieceListenerScope();
  PieceListenerScope(const PieceListenerScope&) = delete;
  PieceListenerScope& operator=(const PieceListenerScope&) = delete;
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
