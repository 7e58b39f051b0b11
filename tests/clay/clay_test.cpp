/*
 * Checks the clay mesh without any GL context: how a sphere is laid out, how a kernel weighs
 * distance, and how sculpting, painting, normals and halving the resolution use that. A mesh is
 * built from a radius, a segment count and an optional colour. setKernel and setMoveMode fix the
 * state that later sculpt calls read, while setPaintColor and the same kernel govern paint.
 * Normals exist only after computeNormals and go stale when the vertices move. Many comparisons
 * are exact on purpose, since the layout promises exact symmetry and untouched vertices must not
 * change at all.
 */
#include "clay/clay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Each vertex owns four consecutive entries of the flat neighbour array, starting at 4 * v; v must
// be a valid vertex index.
std::vector<int> neighborsOf(const Clay& clay, int v) {
  return {clay.neighbors.begin() + 4 * v, clay.neighbors.begin() + 4 * v + 4};
}

// Compares by value, so 0 and -0 count as equal; used where the sign of a zero does not matter.
bool sameVec(const Vec3d& a, const Vec3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Stricter than sameVec: 0 and -0 differ here. It shows that a value was left alone or produced by
// the very same arithmetic.
bool bitwiseEqual(const Vec3d& a, const Vec3d& b) {
  return std::memcmp(&a, &b, sizeof(Vec3d)) == 0;
}

// All components are exact in binary, as are their halves, so blended colours can be compared
// without a tolerance.
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.25f, 1.0f, 0.5f};

// The smallest mesh: two poles and one ring of four. With n segments a mesh has 2n - 1 rings of 4n
// vertices, so 2 + (2n - 1) * 4n in all, which is 6 for n = 1.
TEST(ClayConstruction, OneSegmentOctahedron) {
  const Clay clay(2.0, 1, nullptr);
  ASSERT_EQ(clay.vertexCount, 6);
  ASSERT_EQ(clay.stripCount, 2);

  const Vec3d expected[6] = {{0, 0, 2}, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {0, 0, -2}};
  // The zeros must be exact, although the sine and cosine of a rounded multiple of pi would leave
  // residues near 1e-16.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(sameVec(clay.vertices[i], expected[i])) << "vertex " << i;

  // 6 is GL_TRIANGLE_FAN. The fan starts at the pole, walks the ring and repeats the ring's first
  // vertex to close.
  EXPECT_EQ(clay.strips[0].primitive, 6);
  EXPECT_EQ(clay.strips[0].indices, (std::vector<int>{0, 1, 2, 3, 4, 1}));
  EXPECT_EQ(clay.strips[1].primitive, 6);
  // The lower fan walks its ring backwards, so that its triangles also wind counter-clockwise when
  // seen from outside.
  EXPECT_EQ(clay.strips[1].indices, (std::vector<int>{5, 4, 3, 2, 1, 4}));

  // A ring vertex lists the next and previous vertex of its ring, then the one towards +Z and the
  // one towards -Z. The poles list ring vertices a quarter turn apart, +Y and -Y first; the last
  // pair is swapped between the poles. In that order, the first pair's difference crossed with the
  // second's points outwards everywhere.
  const std::vector<int> neighbors[6] = {{2, 4, 3, 1}, {2, 4, 0, 5}, {3, 1, 0, 5},
                                         {4, 2, 0, 5}, {1, 3, 0, 5}, {2, 4, 1, 3}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(neighborsOf(clay, i), neighbors[i]) << "vertex " << i;
}

TEST(ClayConstruction, TwoSegmentStrips) {
  const Clay clay(1.0, 2, nullptr);
  ASSERT_EQ(clay.vertexCount, 26);
  ASSERT_EQ(clay.stripCount, 4);
  // Between two rings a strip alternates upper and lower vertices and ends by repeating the first
  // pair, here 1 and 9, to close the seam.
  const std::vector<int> expected[4] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 1},
      {1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 8, 16, 1, 9},
      {9, 17, 10, 18, 11, 19, 12, 20, 13, 21, 14, 22, 15, 23, 16, 24, 9, 17},
      {25, 24, 23, 22, 21, 20, 19, 18, 17, 24},
  };
  // 5 is GL_TRIANGLE_STRIP; only the two polar caps are fans.
  const int primitives[4] = {6, 5, 5, 6};
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(clay.strips[s].primitive, primitives[s]) << "strip " << s;
    EXPECT_EQ(clay.strips[s].indices, expected[s]) << "strip " << s;
    EXPECT_EQ(clay.strips[s].indexCount, static_cast<int>(expected[s].size()));
  }
}

TEST(ClayConstruction, ThreeSegmentNeighbors) {
  const Clay clay(1.0, 3, nullptr);
  ASSERT_EQ(clay.vertexCount, 62);
  // Rings have 12 vertices here, so quarter turns lie 3 apart: 1, 4, 7 and 10 around the upper
  // pole.
  EXPECT_EQ(neighborsOf(clay, 0), (std::vector<int>{4, 10, 7, 1}));
  EXPECT_EQ(neighborsOf(clay, 61), (std::vector<int>{52, 58, 49, 55}));
  // Seam vertices wrap within their ring; the last ring points at the pole.
  EXPECT_EQ(neighborsOf(clay, 1), (std::vector<int>{2, 12, 0, 13}));
  // Vertex 12 is the last of ring 1, so its next neighbour is vertex 1 and not 13, which already
  // belongs to ring 2.
  EXPECT_EQ(neighborsOf(clay, 12), (std::vector<int>{1, 11, 0, 24}));
  EXPECT_EQ(neighborsOf(clay, 60), (std::vector<int>{49, 59, 48, 61}));
}

TEST(ClayConstruction, SizesForCharacterSegmentCounts) {
  struct Case {
    int n, vertices, strips, fanIndices, stripIndices;
  };
  // The numbers follow from n. For n = 20 there are 2 + 39 * 80 = 3122 vertices, 2n = 40 strips,
  // 4n + 2 = 82 indices in a fan and 8n + 2 = 162 in a strip.
  const Case cases[] = {{20, 3122, 40, 82, 162},
                        {30, 7082, 60, 122, 242},
                        {40, 12642, 80, 162, 322},
                        {60, 28562, 120, 242, 482},
                        {80, 50882, 160, 322, 642}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Clay clay(1.0, c.n, nullptr);
    ASSERT_EQ(clay.vertexCount, c.vertices);
    ASSERT_EQ(clay.stripCount, c.strips);
    ASSERT_EQ(clay.vertices.size(), static_cast<size_t>(c.vertices));
    ASSERT_EQ(clay.neighbors.size(), 4 * static_cast<size_t>(c.vertices));
    ASSERT_EQ(clay.strips.size(), static_cast<size_t>(c.strips));
    for (int s = 0; s < clay.stripCount; ++s) {
      const ClayStrip& strip = clay.strips[s];
      const bool fan = s == 0 || s == clay.stripCount - 1;
      EXPECT_EQ(strip.primitive, fan ? 6 : 5);
      EXPECT_EQ(strip.indexCount, fan ? c.fanIndices : c.stripIndices);
      EXPECT_EQ(strip.indices.size(), static_cast<size_t>(strip.indexCount));
      // An index out of range would make drawing or computing normals read past the vertex array.
      for (int i : strip.indices) ASSERT_TRUE(i >= 0 && i < clay.vertexCount);
    }
    for (int i : clay.neighbors) ASSERT_TRUE(i >= 0 && i < clay.vertexCount);
  }
}

TEST(ClayConstruction, LatitudeLongitudeLayoutWithExactSymmetry) {
  for (int n : {4, 7, 20}) {
    SCOPED_TRACE(n);
    const double R = 1.7;
    const Clay clay(R, n, nullptr);
    const int ring = 4 * n;
    // Ring r counts from 1 and column k from 0; the leading 1 skips the upper pole. Both poles lie
    // outside this scheme and are checked after the loops.
    auto at = [&](int r, int k) { return clay.vertices[1 + (r - 1) * ring + k]; };
    for (int r = 1; r <= 2 * n - 1; ++r) {
      for (int k = 0; k < ring; ++k) {
        const Vec3d v = at(r, k);
        // Placement: polar angle from +Z, azimuth from +X towards +Y.
        const double theta = r * M_PI / (2 * n), phi = k * M_PI / (2 * n);
        EXPECT_NEAR(v.x, R * std::sin(theta) * std::cos(phi), 1e-12);
        EXPECT_NEAR(v.y, R * std::sin(theta) * std::sin(phi), 1e-12);
        EXPECT_NEAR(v.z, R * std::cos(theta), 1e-12);
        // Opposite longitudes and mirrored rings agree exactly.
        if (k < 2 * n) {
          // Half a turn is 2n columns. The bound on k keeps k + 2n inside the same ring.
          const Vec3d o = at(r, k + 2 * n);
          EXPECT_EQ(o.x, -v.x);
          EXPECT_EQ(o.y, -v.y);
          EXPECT_EQ(o.z, v.z);
        }
        // On the equator, r = n, the mirrored ring is the ring itself, so z == -z forces an exact
        // zero there.
        const Vec3d m = at(2 * n - r, k);
        EXPECT_EQ(m.x, v.x);
        EXPECT_EQ(m.y, v.y);
        EXPECT_EQ(m.z, -v.z);
      }
    }
    EXPECT_TRUE(sameVec(clay.vertices[0], Vec3d{0, 0, R}));
    EXPECT_TRUE(sameVec(clay.vertices[clay.vertexCount - 1], Vec3d{0, 0, -R}));
  }
}

TEST(ClayConstruction, DeterministicWithColorsPresentOrAbsent) {
  // The third mesh has no colours: passing one must not influence the geometry.
  const Clay a(0.8, 13, kBlue), b(0.8, 13, kBlue), plain(0.8, 13, nullptr);
  ASSERT_EQ(a.vertexCount, b.vertexCount);
  for (int i = 0; i < a.vertexCount; ++i) {
    ASSERT_TRUE(bitwiseEqual(a.vertices[i], b.vertices[i])) << i;
    ASSERT_TRUE(bitwiseEqual(a.vertices[i], plain.vertices[i])) << i;
  }
  EXPECT_EQ(a.neighbors, b.neighbors);
  for (int s = 0; s < a.stripCount; ++s) EXPECT_EQ(a.strips[s].indices, b.strips[s].indices);

  ASSERT_TRUE(a.hasColors());
  ASSERT_EQ(a.colors.size(), 4 * static_cast<size_t>(a.vertexCount));
  for (int i = 0; i < a.vertexCount; ++i)
    for (int c = 0; c < 4; ++c) ASSERT_EQ(a.colors[4 * i + c], kBlue[c]);
  EXPECT_FALSE(plain.hasColors());
  EXPECT_TRUE(plain.colors.empty());
  EXPECT_FALSE(a.hasNormals());

  // These defaults matter to the tests below that sculpt without setting a move mode and so rely
  // on TowardPoint.
  EXPECT_EQ(a.kernelType, KernelType::Gaussian);
  EXPECT_EQ(a.kernelRadius, 1.0);
  EXPECT_EQ(a.moveMode, MoveMode::TowardPoint);
  EXPECT_FALSE(a.moveDirection.has_value());
}

TEST(ClayConstruction, SegmentCountBelowOneGivesEmptyMeshThatIsSafeToUse) {
  // The count formula alone would give 2 vertices for n = 0 and 86 for n = -3, so these counts
  // need a case of their own.
  for (int n : {0, -3}) {
    SCOPED_TRACE(n);
    Clay clay(1.0, n, kRed);
    EXPECT_EQ(clay.vertexCount, 0);
    EXPECT_EQ(clay.stripCount, 0);
    EXPECT_TRUE(clay.vertices.empty());
    EXPECT_TRUE(clay.strips.empty());
    EXPECT_TRUE(clay.neighbors.empty());
    // Every operation has to accept a mesh without vertices and leave it empty.
    clay.setKernel(KernelType::Uniform, 5.0);
    clay.sculpt(Vec3d{0, 0, 0}, 1.0);
    clay.setPaintColor(kBlue);
    clay.paint(Vec3d{0, 0, 0});
    clay.computeNormals();
    EXPECT_TRUE(clay.normals.empty());
  }
}

TEST(ClayKernel, WeightsAtZeroRadiusAndTwiceRadius) {
  struct Case {
    KernelType type;
    double atZero, atRadius, atTwiceRadius;
  };
  // With b the squared distance over the squared radius, the columns are b = 0, 1 and 4.
  // InverseQuadratic is 1 / (1 + b), giving 0.5 and 0.2; Gaussian is exp(-1.5 b). Hemisphere and
  // Uniform have already dropped to 0 on the radius itself, and an unknown type weighs 0
  // everywhere.
  const Case cases[] = {
      {KernelType::InverseQuadratic, 1.0, 0.5, 0.2},
      {KernelType::Gaussian, 1.0, std::exp(-1.5), std::exp(-6.0)},
      {KernelType::Hemisphere, 1.0, 0.0, 0.0},
      {KernelType::Uniform, 1.0, 0.0, 0.0},
      {static_cast<KernelType>(4), 0.0, 0.0, 0.0},
      {static_cast<KernelType>(-1), 0.0, 0.0, 0.0},
  };
  Clay clay(1.0, 1, nullptr);
  // The coordinates are exact in binary, so the distances 0.5 and 1 are too, and the weights can
  // be compared with EXPECT_EQ.
  const Vec3d p{1.0, -2.0, 0.5};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    clay.setKernel(c.type, 0.5);
    EXPECT_EQ(clay.kernelWeight(p, p), c.atZero);
    EXPECT_EQ(clay.kernelWeight(p, Vec3d{1.0, -2.0, 1.0}), c.atRadius);
    // The arguments are swapped here; the weight depends only on the distance between the two
    // points.
    EXPECT_EQ(clay.kernelWeight(Vec3d{1.0, -1.0, 0.5}, p), c.atTwiceRadius);
  }

  // Hemisphere inside the radius: b = 0.36 gives sqrt(0.64).
  clay.setKernel(KernelType::Hemisphere, 1.0);
  EXPECT_DOUBLE_EQ(clay.kernelWeight(Vec3d{0.6, 0, 0}, Vec3d{0, 0, 0}), 0.8);
}

TEST(ClayMoveMode, DirectionIsStoredNormalizedAndKeptWhenOmitted) {
  Clay clay(1.0, 1, nullptr);
  const Vec3d down{0, 0, -5};
  clay.setMoveMode(MoveMode::AlongDirection, &down);
  ASSERT_TRUE(clay.moveDirection.has_value());
  EXPECT_TRUE(sameVec(*clay.moveDirection, Vec3d{0, 0, -1}));
  // A null direction means no new one: the mode changes and the stored direction survives.
  clay.setMoveMode(MoveMode::TowardPoint, nullptr);
  EXPECT_EQ(clay.moveMode, MoveMode::TowardPoint);
  EXPECT_TRUE(sameVec(*clay.moveDirection, Vec3d{0, 0, -1}));
}

// A Uniform kernel touches exactly the vertices strictly inside its radius.
struct InsideCase {
  const char* name;
  int n;
  double meshRadius;
  Vec3d point;
  double kernelRadius;
  // Indices of the vertices expected inside; those not listed must stay as they were.
  std::vector<int> inside;
};

// The cases pin down the strict comparison from both sides. In the pole cap, ring 2 is the
// equator, 1.41 away from the pole and so outside the radius of 1.
std::vector<InsideCase> insideCases() {
  return {
      // Every vertex lies exactly on the kernel's radius: none is inside.
      {"all on the boundary", 1, 2.0, {0, 0, 0}, 2.0, {}},
      {"all inside", 1, 2.0, {0, 0, 0}, 2.0000001, {0, 1, 2, 3, 4, 5}},
      // Around the +Z pole of a unit sphere only ring 1 (0.77 away) is inside.
      {"pole cap", 2, 1.0, {0, 0, 1}, 1.0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
}

TEST(ClaySculpt, UniformAlongDirectionTranslatesExactlyTheVerticesInside) {
  for (const InsideCase& c : insideCases()) {
    SCOPED_TRACE(c.name);
    Clay clay(c.meshRadius, c.n, nullptr);
    const std::vector<Vec3d> before = clay.vertices;
    // The length of 5 must not scale the move: with weight 1 and amount 0.25 a vertex drops by
    // 0.25, not by 1.25.
    const Vec3d dir{0, 0, -5};
    clay.setKernel(KernelType::Uniform, c.kernelRadius);
    clay.setMoveMode(MoveMode::AlongDirection, &dir);
    clay.sculpt(c.point, 0.25);
    std::vector<bool> inside(clay.vertexCount, false);
    for (int i : c.inside) inside[i] = true;
    for (int i = 0; i < clay.vertexCount; ++i) {
      const Vec3d expected{before[i].x, before[i].y, inside[i] ? before[i].z - 0.25 : before[i].z};
      EXPECT_TRUE(sameVec(clay.vertices[i], expected)) << "vertex " << i;
    }
  }
}

// Weight 1 has to replace the colour completely and weight 0 has to keep it exactly, alpha
// included.
TEST(ClayPaint, UniformPaintsExactlyTheVerticesInside) {
  for (const InsideCase& c : insideCases()) {
    SCOPED_TRACE(c.name);
    Clay clay(c.meshRadius, c.n, kRed);
    clay.setKernel(KernelType::Uniform, c.kernelRadius);
    clay.setPaintColor(kBlue);
    clay.paint(c.point);
    std::vector<bool> inside(clay.vertexCount, false);
    for (int i : c.inside) inside[i] = true;
    for (int i = 0; i < clay.vertexCount; ++i)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(clay.colors[4 * i + k], inside[i] ? kBlue[k] : kRed[k]) << "vertex " << i;
  }
}

TEST(ClayPaint, BlendsEveryComponentByTheWeight) {
  // Every vertex of the octahedron sits exactly one kernel radius from the
  // centre, where InverseQuadratic weighs 0.5.
  Clay clay(2.0, 1, kRed);
  clay.setKernel(KernelType::InverseQuadratic, 2.0);
  clay.setPaintColor(kBlue);
  clay.paint(Vec3d{0, 0, 0});
  // Halfway from red to blue: (1 + 0) / 2 = 0.5, (0 + 0.25) / 2 = 0.125, (0 + 1) / 2 = 0.5 and,
  // for alpha, (1 + 0.5) / 2 = 0.75.
  const float half[4] = {0.5f, 0.125f, 0.5f, 0.75f};
  for (int i = 0; i < clay.vertexCount; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(clay.colors[4 * i + k], half[k]) << i;

  // Painting a mesh built without colours must not create any.
  Clay plain(2.0, 1, nullptr);
  plain.setPaintColor(kBlue);
  plain.paint(Vec3d{0, 0, 0});
  EXPECT_FALSE(plain.hasColors());
}

TEST(ClaySculpt, ZeroAmountOrUnknownKernelChangesNothing) {
  struct Case {
    KernelType kernel;
    double amount;
  };
  // Four known kernels with a zero amount, then an unknown kernel with a real amount, whose weight
  // of 0 has to stop the move.
  const Case cases[] = {{KernelType::InverseQuadratic, 0.0},
                        {KernelType::Gaussian, 0.0},
                        {KernelType::Hemisphere, 0.0},
                        {KernelType::Uniform, 0.0},
                        {static_cast<KernelType>(9), 0.3}};
  const Vec3d dir{1, 2, 3};
  const Clay reference(1.0, 6, nullptr);
  // TowardPoint, AwayFromPoint, AlongDirection and an unknown mode.
  for (int mode : {0, 1, 2, 7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << " kernel " << static_cast<int>(c.kernel));
      Clay clay(1.0, 6, nullptr);
      clay.setKernel(c.kernel, 2.0);
      clay.setMoveMode(static_cast<MoveMode>(mode), &dir);
      clay.sculpt(Vec3d{0.2, 0.1, 0.9}, c.amount);
      for (int i = 0; i < clay.vertexCount; ++i)
        ASSERT_TRUE(sameVec(clay.vertices[i], reference.vertices[i])) << "vertex " << i;
    }
  }
}

TEST(ClaySculpt, PointModesMoveAlongTheOffset) {
  // P lies outside the unit sphere, between 2 and 4 away from the vertices. The weights run from 1
  // / 5 to 1 / 17, so an amount of 0.1 moves a vertex by at most 0.02 and cannot carry it past P.
  const Vec3d P{0.0, 0.0, 3.0};
  Clay toward(1.0, 5, nullptr), away(1.0, 5, nullptr), unknown(1.0, 5, nullptr);
  const Clay reference(1.0, 5, nullptr);
  toward.setKernel(KernelType::InverseQuadratic, 1.0);
  away.setKernel(KernelType::InverseQuadratic, 1.0);
  unknown.setKernel(KernelType::InverseQuadratic, 1.0);
  // toward gets no mode call and uses the default from construction.
  away.setMoveMode(MoveMode::AwayFromPoint, nullptr);
  unknown.setMoveMode(static_cast<MoveMode>(42), nullptr);
  toward.sculpt(P, 0.1);
  away.sculpt(P, 0.1);
  unknown.sculpt(P, 0.1);
  for (int i = 0; i < reference.vertexCount; ++i) {
    SCOPED_TRACE(i);
    Vec3d d;
    vecSub(P, reference.vertices[i], d);
    const double before = vecLengthSquared(d);
    // An everywhere-positive kernel moves every vertex a little.
    vecSub(P, toward.vertices[i], d);
    EXPECT_LT(vecLengthSquared(d), before);
    vecSub(P, away.vertices[i], d);
    EXPECT_GT(vecLengthSquared(d), before);
    // An unknown mode takes the same path as AwayFromPoint, down to the last bit.
    EXPECT_TRUE(bitwiseEqual(unknown.vertices[i], away.vertices[i]));
  }
}

TEST(ClaySculpt, TowardPointByTheDistanceReachesThePoint) {
  Clay clay(1.0, 4, nullptr);
  const int v = 1 + 1 * 16 + 3;  // ring 2, longitude 3
  const Vec3d P{0.3, 0.4, 0.2};
  Vec3d d;
  vecSub(P, clay.vertices[v], d);
  const double distance = std::sqrt(vecLengthSquared(d));
  // Uniform weighs 1 only strictly inside its radius. With the radius equal to the distance the
  // vertex would not move, so it is made one percent larger.
  clay.setKernel(KernelType::Uniform, distance * 1.01);
  // With weight 1 the step equals the whole distance, so the vertex lands on P up to rounding.
  clay.sculpt(P, distance);
  EXPECT_NEAR(clay.vertices[v].x, P.x, 1e-12);
  EXPECT_NEAR(clay.vertices[v].y, P.y, 1e-12);
  EXPECT_NEAR(clay.vertices[v].z, P.z, 1e-12);
}

// The offset from the point to such a vertex is zero and has no direction; normalizing it would
// divide by zero and spread NaN into the mesh.
TEST(ClaySculpt, VertexOnThePointStaysWhereItIs) {
  for (MoveMode mode : {MoveMode::TowardPoint, MoveMode::AwayFromPoint}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Clay clay(1.0, 3, nullptr);
    // A copy, because sculpt changes the vertex array that it comes from.
    const Vec3d pole = clay.vertices[0];
    clay.setKernel(KernelType::Gaussian, 1.0);
    clay.setMoveMode(mode, nullptr);
    clay.sculpt(pole, 0.2);
    EXPECT_TRUE(bitwiseEqual(clay.vertices[0], pole));
    for (int i = 1; i < clay.vertexCount; ++i) {
      ASSERT_TRUE(std::isfinite(clay.vertices[i].x) && std::isfinite(clay.vertices[i].y) &&
                  std::isfinite(clay.vertices[i].z))
          << i;
    }
    // Guards against a sculpt that does nothing at all, which would pass the checks above.
    EXPECT_NE(clay.vertices[1].z, Clay(1.0, 3, nullptr).vertices[1].z);
  }
}

TEST(ClaySculpt, AlongDirectionWithoutDirectionMovesNothing) {
  Clay clay(1.0, 3, nullptr);
  const Clay reference(1.0, 3, nullptr);
  // At a tenth of the radius the weight is 1 / 1.01, so a move in some fallback direction would be
  // plain to see.
  clay.setKernel(KernelType::InverseQuadratic, 10.0);
  clay.setMoveMode(MoveMode::AlongDirection, nullptr);
  clay.sculpt(Vec3d{0, 0, 0}, 1.0);
  for (int i = 0; i < clay.vertexCount; ++i)
    ASSERT_TRUE(bitwiseEqual(clay.vertices[i], reference.vertices[i])) << i;
}

// On a sphere around the origin the outward unit normal is the position divided by the radius.
// This holds even for the octahedron and at the poles, because the neighbours lie symmetrically.
TEST(ClayNormals, OutwardUnitNormalsOnUntouchedSphere) {
  for (int n : {1, 2, 5, 20}) {
    SCOPED_TRACE(n);
    Clay clay(2.5, n, nullptr);
    clay.computeNormals();
    ASSERT_TRUE(clay.hasNormals());
    ASSERT_EQ(clay.normals.size(), static_cast<size_t>(clay.vertexCount));
    for (int i = 0; i < clay.vertexCount; ++i) {
      const Vec3d& v = clay.vertices[i];
      const Vec3d& nrm = clay.normals[i];
      EXPECT_NEAR(nrm.x, v.x / 2.5, 1e-12) << i;
      EXPECT_NEAR(nrm.y, v.y / 2.5, 1e-12) << i;
      EXPECT_NEAR(nrm.z, v.z / 2.5, 1e-12) << i;
    }
  }
}

TEST(ClayNormals, StayStaleUntilRecomputed) {
  Clay clay(1.0, 4, nullptr);
  clay.computeNormals();
  const std::vector<Vec3d> before = clay.normals;
  const Vec3d dir{1, 0, 0};
  clay.setKernel(KernelType::Gaussian, 0.5);
  clay.setMoveMode(MoveMode::AlongDirection, &dir);
  clay.sculpt(Vec3d{0, 0, 1}, 0.5);
  // sculpt leaves the old normals in place, and it is up to the caller to recompute them.
  for (int i = 0; i < clay.vertexCount; ++i)
    ASSERT_TRUE(bitwiseEqual(clay.normals[i], before[i])) << i;

  clay.computeNormals();
  // Shearing the cap sideways tilts the normals of its flank.
  double largestChange = 0.0;
  for (int i = 0; i < clay.vertexCount; ++i) {
    Vec3d d;
    vecSub(clay.normals[i], before[i], d);
    // This is a squared length, so the limit of 0.01 below asks for at least one normal to change
    // by more than 0.1.
    largestChange = std::max(largestChange, vecLengthSquared(d));
    ASSERT_NEAR(vecLengthSquared(clay.normals[i]), 1.0, 1e-12) << i;
  }
  EXPECT_GT(largestChange, 0.01);
}

// The coarser mesh samples every other ring and every other vertex of the
// sculpted, painted fine mesh; its normals are its own.
TEST(ClayCoarser, SamplesEveryOtherRingAndColumnWithItsOwnNormals) {
  const float skin[4] = {1.0f, 0.75f, 0.5f, 1.0f}, black[4] = {0, 0, 0, 1};
  Clay fine(2.0, 8, skin);
  const Vec3d dir{0, 0.5, 1};
  fine.setKernel(KernelType::Gaussian, 1.0);
  fine.setMoveMode(MoveMode::AlongDirection, &dir);
  // The dent is centred near +Z and the paint near +Y, so positions and colours vary in different
  // places and a wrong sample shows in either.
  fine.sculpt(Vec3d{0.5, 0, 2}, 0.7);
  fine.setPaintColor(black);
  fine.paint(Vec3d{0, 2, 0});
  fine.computeNormals();

  const std::unique_ptr<Clay> coarse = coarserClay(fine);
  ASSERT_TRUE(coarse);
  // A mesh built directly with half the segments supplies the expected counts: 2 + 7 * 16 = 114
  // vertices.
  const Clay layout(2.0, 4, skin);
  ASSERT_EQ(coarse->vertexCount, layout.vertexCount);
  ASSERT_EQ(coarse->stripCount, layout.stripCount);
  // Coarse ring r (16 vertices) is fine ring 2r (32 vertices), column k is 2k.
  const auto fineIndex = [](int i) {
    if (i == 0) return 0;
    if (i == 4 * 4 * 7 + 1) return 4 * 8 * 15 + 1;
    // Undoes the layout 1 + (r - 1) * 16 + k. Vertex 18 gives r = 2 and k = 1, which is fine ring
    // 4, column 2: 1 + 3 * 32 + 2 = 99. The poles are handled first, since they belong to no ring.
    const int r = (i - 1) / 16 + 1, k = (i - 1) % 16;
    return 1 + (2 * r - 1) * 32 + 2 * k;
  };
  for (int i = 0; i < coarse->vertexCount; ++i) {
    const int f = fineIndex(i);
    EXPECT_TRUE(bitwiseEqual(coarse->vertices[i], fine.vertices[f])) << i;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(coarse->colors[4 * i + c], fine.colors[4 * f + c]) << i;
  }
  // Its normals are computed from its own neighbours, not copied.
  Clay own(2.0, 4, skin);
  // Same positions on a mesh of the same layout, so recomputing must give identical bits.
  own.vertices = coarse->vertices;
  own.computeNormals();
  ASSERT_TRUE(coarse->hasNormals());
  int differFromFine = 0;
  for (int i = 0; i < coarse->vertexCount; ++i) {
    EXPECT_TRUE(bitwiseEqual(coarse->normals[i], own.normals[i])) << i;
    differFromFine += !bitwiseEqual(coarse->normals[i], fine.normals[fineIndex(i)]);
  }
  // The coarse neighbours lie further apart, so on the sculpted part at least one normal has to
  // come out different from the sampled one.
  EXPECT_GT(differFromFine, 0);
  // Without colours it has none either.
  const Clay plain(1.0, 4);
  const std::unique_ptr<Clay> plainCoarse = coarserClay(plain);
  ASSERT_TRUE(plainCoarse);
  EXPECT_FALSE(plainCoarse->hasColors());
}

// An odd count cannot be halved, and 1, 0 and negative counts would leave no mesh; the result is
// then a null pointer, which callers have to test for.
TEST(ClayCoarser, NoneForAnOddOrTooSmallSegmentCount) {
  for (int segments : {-1, 0, 1, 3, 5}) {
    const Clay fine(1.0, segments);
    EXPECT_FALSE(coarserClay(fine)) << segments;
  }
}

}  // namespace
