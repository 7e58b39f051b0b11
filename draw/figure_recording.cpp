/*
 * Turns one frame's matrix, material and draw calls into a tree of operations with parts hung on
 * its nodes, then flattens that tree into coloured triangle pieces in world coordinates. Recording
 * only appends: nothing is tessellated until worldPieces takes the parts in drawing order, builds
 * each local mesh, applies the operations above it and joins it to a piece. Painted clays also
 * carry an image and texcoords, built separately, which must agree on one vertex numbering: a
 * pole, the rings in turn, the other pole.
 */
#include "draw/figure_recording.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <map>

#include "clay/clay.h"

namespace {

// GL_TRIANGLE_STRIP's winding alternates: every odd triangle is sent
// reversed.
void appendClayStrip(const ClayStrip& strip, MeshGeometry& out) {
  const std::vector<int>& s = strip.indices;
  // Comparing k + 2 with the size, not k with size - 2, keeps the unsigned arithmetic from
  // wrapping when a strip has fewer than three indices; such a strip adds nothing.
  for (std::size_t k = 0; k + 2 < s.size(); ++k) {
    std::uint32_t a, b, c;
    if (strip.primitive == 6) {  // GL_TRIANGLE_FAN
      // Each fan triangle starts at the first index: 5, 6, 7, 8 gives (5, 6, 7) and (5, 7, 8).
      a = s[0], b = s[k + 1], c = s[k + 2];
    } else if (k % 2 == 0) {
      a = s[k], b = s[k + 1], c = s[k + 2];
    } else {
      // Swapping the first two corners undoes the reversal: the strip 5, 6, 7, 8 gives (5, 6, 7)
      // and then (7, 6, 8), which face the same way.
      a = s[k + 1], b = s[k], c = s[k + 2];
    }
    out.triangles.insert(out.triangles.end(), {a, b, c});
  }
}

// The segments per quarter circle of a clay of count vertices; 0 when no
// grid has that many.
int claySegments(int count) {
  // A grid of n has two poles and 2n - 1 rings of 4n vertices, so the counts that fit run 6, 26,
  // 62: 26 gives 2, while 27 matches none and gives 0.
  for (int n = 1; 2 + (2 * n - 1) * 4 * n <= count; ++n)
    if (2 + (2 * n - 1) * 4 * n == count) return n;
  return 0;
}

// The copy of vertex v that reads column u, made on first use.
std::uint32_t copyAt(MeshGeometry& g, std::uint32_t v, float u,
                     std::map<std::pair<std::uint32_t, float>, std::uint32_t>& copies) {
  if (g.texcoords[2 * v] == u) return v;
  const auto found = copies.find({v, u});
  if (found != copies.end()) return found->second;
  // Taken before the arrays grow, so it is the index the copy will have. Positions, normals,
  // colours and texcoords must all gain one entry, or the attributes of later copies would no
  // longer line up.
  const auto copy = static_cast<std::uint32_t>(g.vertexCount());
  for (int k = 0; k < 3; ++k) g.positions.push_back(g.positions[3 * v + k]);
  for (int k = 0; k < 3; ++k) g.normals.push_back(g.normals[3 * v + k]);
  for (int k = 0; k < 4; ++k) g.colors.push_back(g.colors[4 * v + k]);
  g.texcoords.insert(g.texcoords.end(), {u, g.texcoords[2 * v + 1]});
  copies.emplace(std::make_pair(v, u), copy);
  return copy;
}

// Texcoords for a painted clay's grid of n segments: a triangle across the
// seam reads its first column one period on, and a pole, which every column
// meets, the middle of the triangle's other two.
void gridTexcoords(MeshGeometry& g, int n) {
  const int columns = 4 * n;
  // Fixed before any copy is appended: copies get indices above last, so comparing with 0 and last
  // still finds just the two original poles.
  const auto last = static_cast<std::uint32_t>(g.vertexCount() - 1);
  g.texcoords.resize(2 * g.vertexCount());
  for (std::uint32_t v = 0; v <= last; ++v) {
    // With n = 2 there are 8 columns and last is 25: vertex 10 lies in ring 1 + 9 / 8 = 2 at
    // column 9 % 8 = 1, and so reads (1.5, 2.5), the centre of its texel.
    const int ring = v == 0 ? 0 : v == last ? 2 * n : 1 + static_cast<int>(v - 1) / columns;
    const int column = v == 0 || v == last ? 0 : static_cast<int>(v - 1) % columns;
    g.texcoords[2 * v] = column + 0.5f;
    g.texcoords[2 * v + 1] = ring + 0.5f;
  }
  // Shared by all triangles, so that neighbours asking for the same vertex at the same column get
  // one copy between them.
  std::map<std::pair<std::uint32_t, float>, std::uint32_t> copies;
  for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    std::uint32_t* corner = &g.triangles[t];
    float low = INFINITY, high = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      if (corner[k] == 0 || corner[k] == last) continue;
      low = std::min(low, g.texcoords[2 * corner[k]]);
      high = std::max(high, g.texcoords[2 * corner[k]]);
    }
    // Columns further apart than n mean the triangle spans the seam. With n = 2, corners at 7.5
    // and 0.5 differ by 7, so the 0.5 moves to 8.5, inside the columns the image repeats.
    if (high - low > n)
      for (int k = 0; k < 3; ++k)
        if (corner[k] != 0 && corner[k] != last && g.texcoords[2 * corner[k]] < n)
          corner[k] = copyAt(g, corner[k], g.texcoords[2 * corner[k]] + columns, copies);
    // The average must follow the seam shift: corners at 7.5 and 8.5 put the pole at 8, whereas
    // the unshifted 7.5 and 0.5 would put it at 4, on the far side of the grid.
    float sum = 0;
    int ringCorners = 0;
    for (int k = 0; k < 3; ++k)
      if (corner[k] != 0 && corner[k] != last) sum += g.texcoords[2 * corner[k]], ++ringCorners;
    if (ringCorners == 0) continue;
    for (int k = 0; k < 3; ++k)
      if (corner[k] == 0 || corner[k] == last)
        corner[k] = copyAt(g, corner[k], sum / ringCorners, copies);
  }
}

// A painted part's image and texcoords into its piece: a second image
// below the first when their widths agree, or else none at all.
void addPaint(WorldPiece& piece, const RecordedPart& part, const MeshGeometry& local,
              std::size_t base) {
  MeshGeometry& g = piece.geometry;
  const PaintImage image = paintImage(*part.clay);
  const bool first = base == 0;
  // Texcoords must cover the whole piece or be absent, so one part that doesn't fit drops those
  // already gathered. The emptied image then makes later parts of the piece fail this test too.
  if (image.empty() || local.texcoords.empty() ||
      (!first && (piece.paint.empty() || image.width != piece.paint.width))) {
    piece.paint = PaintImage();
    g.texcoords.clear();
    return;
  }
  // Rows already stacked push the new part's down: below an image of height 5, its row 0.5 becomes
  // 5.5.
  const int rows = first ? 0 : piece.paint.height;
  for (std::size_t i = 0; i < local.texcoords.size(); i += 2)
    g.texcoords.insert(g.texcoords.end(), {local.texcoords[i], local.texcoords[i + 1] + rows});
  if (first) {
    piece.paint = image;
  } else {
    // Rows are stored one after another, so with equal widths appending the texels places the
    // second image exactly below the first.
    piece.paint.height += image.height;
    piece.paint.rgba.insert(piece.paint.rgba.end(), image.rgba.begin(), image.rgba.end());
  }
}

}  // namespace

PaintImage paintImage(const Clay& clay) {
  PaintImage image;
  const int n = claySegments(clay.vertexCount);
  // An empty image tells the caller that the clay has no colours or its vertex count fits no grid.
  if (n == 0 || !clay.hasColors()) return image;
  image.period = 4 * n;
  // Past the seam by as far as a triangle may reach once simplified.
  image.width = image.period + n;
  image.height = 2 * n + 1;
  image.rgba.resize(4 * static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < image.height; ++row)
    for (int column = 0; column < image.width; ++column) {
      // The modulo fills the repeated columns. With n = 2 the image is 10 by 5, and row 2, column
      // 9 takes vertex 1 + 8 + 9 % 8 = 10, the same as column 1.
      const int v = row == 0                ? 0
                    : row == image.height - 1 ? clay.vertexCount - 1
                                              : 1 + (row - 1) * image.period + column % image.period;
      std::copy(&clay.colors[4 * v], &clay.colors[4 * v + 4],
                &image.rgba[4 * (static_cast<std::size_t>(row) * image.width + column)]);
    }
  return image;
}

Transform transformOf(const MatrixOp& op) {
  switch (op.kind) {
    case MatrixOp::Translate:
      return Transform::translation(op.x, op.y, op.z);
    case MatrixOp::Scale:
      return Transform::scaling(op.x, op.y, op.z);
    case MatrixOp::Rotate:
      break;
  }
  return Transform::rotation(op.angle, op.x, op.y, op.z);
}

bool RecordedPart::vertexColors() const { return clay && clay->hasColors(); }

bool RecordedPart::sameGeometry(const RecordedPart& o) const {
  // Clays compare by address, not by content, and a clay never equals a GLU shape.
  if (clay || o.clay) return clay == o.clay;
  return shape.kind == o.shape.kind && shape.radius == o.shape.radius &&
         shape.topRadius == o.shape.topRadius && shape.height == o.shape.height &&
         shape.z == o.shape.z && shape.inside == o.shape.inside && shape.slices == o.shape.slices &&
         shape.stacks == o.shape.stacks;
}

Transform FigureRecording::nodeMatrix(int node) const {
  Transform result;
  // Walking up from the node, each ancestor multiplies on the left, so the operation nearest the
  // root ends up leftmost, as GL would have accumulated it. Node -1 skips the loop.
  for (; node >= 0; node = nodes[node].parent) result = transformOf(nodes[node].op) * result;
  return result;
}

bool FigureRecording::sameStructure(const FigureRecording& o) const {
  if (nodes.size() != o.nodes.size() || parts.size() != o.parts.size()) return false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const RecordedNode &a = nodes[i], &b = o.nodes[i];
    if (a.parent != b.parent || a.op.kind != b.op.kind) return false;
    // Axes are compared exactly, while angles, offsets and scale factors may differ: those are
    // what a pose changes.
    if (a.op.kind == MatrixOp::Rotate && (a.op.x != b.op.x || a.op.y != b.op.y || a.op.z != b.op.z))
      return false;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const RecordedPart &a = parts[i], &b = o.parts[i];
    if (a.piece != b.piece || a.node != b.node || a.color != b.color || !a.sameGeometry(b))
      return false;
  }
  if (joints.size() != o.joints.size()) return false;
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name != o.joints[i].name || joints[i].node != o.joints[i].node) return false;
  return true;
}

MeshGeometry partGeometry(const RecordedPart& part) {
  MeshGeometry g;
  if (!part.clay) {
    appendGluShape(part.shape, g);
    return g;
  }
  const Clay& c = *part.clay;
  g.positions.reserve(3 * static_cast<std::size_t>(c.vertexCount));
  g.normals.reserve(g.positions.capacity());
  for (int i = 0; i < c.vertexCount; ++i) {
    g.positions.insert(g.positions.end(), {c.vertices[i].x, c.vertices[i].y, c.vertices[i].z});
    // Clay::draw computes missing normals first; so does the export.
    if (c.hasNormals())
      g.normals.insert(g.normals.end(), {c.normals[i].x, c.normals[i].y, c.normals[i].z});
  }
  // Zeros keep normals as long as positions, since copyAt and worldPieces index both with the same
  // offsets.
  if (!c.hasNormals()) g.normals.assign(g.positions.size(), 0.0);
  if (c.hasColors()) g.colors = c.colors;
  for (const ClayStrip& strip : c.strips) appendClayStrip(strip, g);
  // Comes last because it appends vertices and redirects triangle corners, so positions, normals,
  // colours and triangles must already be in place.
  if (const int n = c.hasColors() ? claySegments(c.vertexCount) : 0) gridTexcoords(g, n);
  return g;
}

std::vector<WorldPiece> worldPieces(const FigureRecording& recording,
                                    const std::vector<int>* groups) {
  std::vector<WorldPiece> pieces;
  for (std::size_t p = 0; p < recording.parts.size(); ++p) {
    const RecordedPart& part = recording.parts[p];
    const int group = groups ? (*groups)[p] : 0;
    // Join the part to the last run of its piece when they agree in colour.
    WorldPiece* piece = nullptr;
    // Only the latest piece of this name is considered, which preserves drawing order: parts
    // coloured red, blue, red under one name give three pieces, not two.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
      if (it->name != part.piece) continue;
      if (it->vertexColors == part.vertexColors() &&
          (part.vertexColors() || it->color == part.color) && it->group == group)
        piece = &*it;
      break;
    }
    if (!piece) {
      pieces.emplace_back();
      piece = &pieces.back();
      piece->name = part.piece;
      piece->group = group;
      // White leaves vertex colours unchanged where the two are multiplied.
      piece->color = part.vertexColors() ? std::array<float, 4>{1, 1, 1, 1} : part.color;
      piece->vertexColors = part.vertexColors();
    }

    const MeshGeometry local = partGeometry(part);
    const Transform m = recording.nodeMatrix(part.node);
    MeshGeometry& g = piece->geometry;
    // The vertices already in the piece; local indices are shifted by this, so it must be read
    // before the arrays grow.
    const auto base = static_cast<std::uint32_t>(g.vertexCount());
    const std::size_t offset = g.positions.size();
    g.positions.resize(offset + local.positions.size());
    g.normals.resize(offset + local.normals.size());
    for (std::size_t v = 0; v < local.positions.size(); v += 3) {
      m.applyPoint(&local.positions[v], &g.positions[offset + v]);
      m.applyNormal(&local.normals[v], &g.normals[offset + v]);
    }
    g.colors.insert(g.colors.end(), local.colors.begin(), local.colors.end());
    if (piece->vertexColors) addPaint(*piece, part, local, offset / 3);
    // A negative determinant turns triangles inside out, so two corners are swapped below to keep
    // the front faces outward.
    const bool mirrored = m.determinant3() < 0;
    for (std::size_t t = 0; t < local.triangles.size(); t += 3) {
      const std::uint32_t a = base + local.triangles[t], b = base + local.triangles[t + 1],
                          c = base + local.triangles[t + 2];
      if (mirrored)
        g.triangles.insert(g.triangles.end(), {a, c, b});
      else
        g.triangles.insert(g.triangles.end(), {a, b, c});
    }
  }
  return pieces;
}

void MeshRecorder::clear() {
  recording_ = FigureRecording();
  stack_.clear();
  current_ = -1;
  piece_ = "figure";
  color_ = {0.8f, 0.8f, 0.8f, 1};
}

// Stores only the node index. Nodes are never removed on a pop, so parts and joints recorded in a
// finished branch keep valid indices.
void MeshRecorder::pushMatrix() { stack_.push_back(current_); }

void MeshRecorder::popMatrix() {
  // GL ignores a pop of the last matrix (a stack underflow); so does this.
  if (stack_.empty()) return;
  current_ = stack_.back();
  stack_.pop_back();
}

void MeshRecorder::matrixOp(const MatrixOp& op) {
  // The parent is always an earlier node. Push, translate, pop, scale from the root gives nodes 0
  // and 1, both with parent -1.
  recording_.nodes.push_back({current_, op});
  current_ = static_cast<int>(recording_.nodes.size()) - 1;
}

void MeshRecorder::beginPiece(const char* name) { piece_ = name; }

void MeshRecorder::joint(const char* name) { recording_.joints.push_back({name, current_}); }

void MeshRecorder::material(const float color[4]) {
  color_ = {color[0], color[1], color[2], color[3]};
}

void MeshRecorder::shape(const GluShape& shape) {
  RecordedPart part;
  part.piece = piece_;
  part.node = current_;
  part.color = color_;
  part.shape = shape;
  recording_.parts.push_back(part);
}

void MeshRecorder::clay(const Clay& clay) {
  RecordedPart part;
  part.piece = piece_;
  part.node = current_;
  part.color = color_;
  // Only the address is kept, so the clay must stay alive and unchanged until the pieces have been
  // built.
  part.clay = &clay;
  recording_.parts.push_back(part);
}
