#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/transform.h"
#include "draw/frame_recorder.h"
#include "draw/glu_tessellation.h"

// One frame of the figure as its drawing code built it: a tree of the
// matrix operations it applied (a push starts a branch, a pop returns to
// where the push was) and the geometry drawn under each, in drawing order.

// The transform a matrix operation multiplies onto the modelview.
Transform transformOf(const MatrixOp& op);

struct RecordedNode {
  int parent = -1;  // -1: the frame's root, the identity modelview
  MatrixOp op;
};

// One draw call: a GLU shape or a clay mesh, under node (-1: the root).
struct RecordedPart {
  std::string piece;
  int node = -1;
  std::array<float, 4> color{1, 1, 1, 1};  // the material in force
  GluShape shape;                          // when clay is null
  const Clay* clay = nullptr;              // vertex colours of its own, when it has any

  bool vertexColors() const;
  // The same geometry, so one tessellation serves both.
  bool sameGeometry(const RecordedPart& other) const;
};

// A joint of the skeleton, marked at node: its frame is the modelview
// there, its pivot that frame's origin.
struct RecordedJoint {
  std::string name;
  int node = -1;
};

struct FigureRecording {
  std::vector<RecordedNode> nodes;
  std::vector<RecordedPart> parts;
  std::vector<RecordedJoint> joints;  // in the order marked

  Transform nodeMatrix(int node) const;  // root to node, the modelview there
  // Whether other has the same nodes (kind, parent, a rotation's axis), the
  // same parts with the same geometry and the same joints, so that only op
  // values differ.
  bool sameStructure(const FigureRecording& other) const;
};

// A painted clay's colours laid out on its sphere grid: texel (column c,
// row r) holds the colour of ring r's vertex c, a pole's row its one colour;
// columns wrap around after period, and the image repeats its first
// columns past the seam, so that a triangle across the seam reads on.
struct PaintImage {
  int width = 0, height = 0;
  int period = 0;
  std::vector<float> rgba;  // 4 per texel, rows top (+Z pole) first, as the clay's colours

  bool empty() const { return rgba.empty(); }
};

// The part's triangles in its node's coordinates. A painted clay's come
// with texcoords on the grid of paintImage(): its seam and poles then hold
// extra copies of their vertices, one per column they meet.
MeshGeometry partGeometry(const RecordedPart& part);
PaintImage paintImage(const Clay& clay);

// A named piece in world coordinates: its parts' triangles, transformed
// (a mirroring transform reverses their winding) and joined in drawing
// order. Pieces keep the order in which the frame first names them.
struct WorldPiece {
  std::string name;
  int group = 0;                           // parts of different groups never share a piece
  std::array<float, 4> color{1, 1, 1, 1};  // base colour
  bool vertexColors = false;
  MeshGeometry geometry;
  PaintImage paint;  // with vertexColors: the texels geometry.texcoords read
};
// A piece whose parts differ in colour, in having vertex colours or in
// groups[part] (when given, one per part) comes out as several WorldPieces
// of the same name, one per run of equal parts.
std::vector<WorldPiece> worldPieces(const FigureRecording& recording,
                                    const std::vector<int>* groups = nullptr);

// The recorder that builds a FigureRecording.
class MeshRecorder : public FrameRecorder {
 public:
  const FigureRecording& recording() const { return recording_; }
  void clear();

  void pushMatrix() override;
  void popMatrix() override;
  void matrixOp(const MatrixOp& op) override;
  void beginPiece(const char* name) override;
  void joint(const char* name) override;
  void material(const float color[4]) override;
  void shape(const GluShape& shape) override;
  void clay(const Clay& clay) override;

 private:
  FigureRecording recording_;
  std::vector<int> stack_;
  int current_ = -1;
  std::string piece_ = "figure";
  std::array<float, 4> color_{0.8f, 0.8f, 0.8f, 1};  // GL's default diffuse
};
