#include "model/limb_reach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "model/zemmo_model.h"

namespace {

constexpr Limb kLimbs[] = {Limb::LeftArm, Limb::RightArm, Limb::LeftLeg, Limb::RightLeg};

double distance(const double a[3], const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// One traced figure for the whole suite: sculpting its clay is slow.
class LimbReachTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model = new ZemmoModel(0, 0, 340, 296, nullptr); }
  static void TearDownTestSuite() {
    delete model;
    model = nullptr;
  }

  LimbReach reachFor(Limb limb, const ControlTable& start) {
    LimbReach reach;
    const auto trace = [](const ControlValues& at) { return model->traceFigure(at); };
    EXPECT_TRUE(reach.build(limb, trace, start, characterControls()));
    return reach;
  }
  // The end's centre as the figure draws it: the mean of its piece's vertices.
  static void drawnCentre(Limb limb, const ControlTable& at, double out[3]) {
    double sum[3] = {0, 0, 0};
    std::size_t count = 0;
    for (const WorldPiece& piece : worldPieces(model->traceFigure(at))) {
      if (piece.name != reachPiece(limb)) continue;
      const std::vector<double>& p = piece.geometry.positions;
      for (std::size_t v = 0; v < p.size(); v += 3)
        for (int i = 0; i < 3; ++i) sum[i] += p[v + i];
      count += piece.geometry.vertexCount();
    }
    for (int i = 0; i < 3; ++i) out[i] = sum[i] / static_cast<double>(count);
  }
  static ControlTable with(const ControlTable& base, Limb limb, const std::vector<double>& values) {
    ControlTable t(base);
    const std::vector<int> controls = reachControls(limb);
    for (std::size_t k = 0; k < controls.size(); ++k) t.set(controls[k], values[k]);
    return t;
  }
  static void expectInRange(Limb limb, const std::vector<double>& values) {
    const std::vector<int> controls = reachControls(limb);
    for (std::size_t k = 0; k < controls.size(); ++k) {
      const ControlSpec& spec = characterControls()[controls[k]];
      EXPECT_GE(values[k], spec.minimum) << spec.name;
      EXPECT_LE(values[k], spec.maximum) << spec.name;
      EXPECT_EQ(values[k], std::rint(values[k])) << spec.name << ": not in whole steps";
    }
  }

  static ZemmoModel* model;
  ControlTable start{characterControls(), ControlIndexCount};
};
ZemmoModel* LimbReachTest::model = nullptr;

// Targets the figure itself reaches at known values (the start-up pose moved
// and reproportioned, so the chain is not read at one place only): the
// solver, from the start-up values, brings the end there, and its notion of
// the end agrees with the drawing.
TEST_F(LimbReachTest, ReachesWhatTheFigureCanReach) {
  struct Case {
    Limb limb;
    std::vector<double> values;
  };
  const Case cases[] = {
      {Limb::LeftArm, {30, 40, 60}},   {Limb::LeftArm, {90, -45, 100}},
      {Limb::RightArm, {-20, 70, 10}}, {Limb::RightArm, {110, 0, 90}},
      {Limb::LeftLeg, {45, -60}},      {Limb::LeftLeg, {-25, -5}},
      {Limb::RightLeg, {100, -110}},   {Limb::RightLeg, {10, -30}},
  };
  start.set(PosX, 1.5);
  start.set(PosY, 2);
  start.set(Height, 4.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(reachPiece(c.limb) + " " + std::to_string(c.values[0]));
    const LimbReach reach = reachFor(c.limb, start);
    double target[3], drawn[3];
    reach.endAt(c.values, target);
    drawnCentre(c.limb, with(start, c.limb, c.values), drawn);
    EXPECT_LT(distance(target, drawn), 1e-9);

    const std::vector<double> answer = reach.solve(target, reach.startValues());
    expectInRange(c.limb, answer);
    double end[3];
    drawnCentre(c.limb, with(start, c.limb, answer), end);
    // Whole degrees leave a few hundredths of a unit (a tenth of a pixel).
    EXPECT_LT(distance(end, target), 0.05);
  }
}

// Beyond reach, or where the limits stop the limb, the end comes as near as
// any value in the sliders' ranges brings it: checked against a search of
// the ranges in whole steps of three degrees.
TEST_F(LimbReachTest, OutOfReachGivesTheNearestReachablePoint) {
  struct Case {
    Limb limb;
    double offset[3];  // the target, from the limb's start-up end
  };
  const Case cases[] = {
      {Limb::LeftArm, {-40, 0, 0}},   // straight out, far beyond the arm
      {Limb::RightArm, {0, 0, -30}},  // behind the back: Forward/Back stops at -30
      {Limb::LeftArm, {3, 2, 0}},     // into the body
      {Limb::LeftLeg, {0, 0, -20}},   // far behind: the thigh stops at -30
      {Limb::RightLeg, {6, 3, 0}},    // sideways: the leg only swings forward and back
      {Limb::LeftLeg, {0, 30, 0}},    // above the head
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(reachPiece(c.limb) + " " + std::to_string(c.offset[0]) + "," +
                 std::to_string(c.offset[1]) + "," + std::to_string(c.offset[2]));
    const LimbReach reach = reachFor(c.limb, start);
    double target[3];
    reach.endAt(reach.startValues(), target);
    for (int i = 0; i < 3; ++i) target[i] += c.offset[i];

    const std::vector<int> controls = reachControls(c.limb);
    double nearest = std::numeric_limits<double>::infinity();
    std::vector<double> probe(controls.size());
    std::vector<int> index(controls.size(), 0);
    for (;;) {
      bool inRange = true;
      for (std::size_t k = 0; k < controls.size(); ++k) {
        const ControlSpec& spec = characterControls()[controls[k]];
        probe[k] = spec.minimum + 3 * index[k];
        inRange = inRange && probe[k] <= spec.maximum;
      }
      if (inRange) {
        double p[3];
        reach.endAt(probe, p);
        nearest = std::min(nearest, distance(p, target));
      }
      std::size_t k = 0;
      while (k < controls.size() && ++index[k] * 3 > characterControls()[controls[k]].maximum -
                                                         characterControls()[controls[k]].minimum)
        index[k++] = 0;
      if (k == controls.size()) break;
    }

    const std::vector<double> answer = reach.solve(target, reach.startValues());
    expectInRange(c.limb, answer);
    double end[3];
    reach.endAt(answer, end);
    // Whole degrees against the search's multiples of three.
    EXPECT_LE(distance(end, target), nearest + 0.01);
  }
}

// Along a path of small pointer steps, in and out of reach, each answer
// starts from the last: the end follows the path and never leaps, nor does
// any control. (From a straight limb the first steps take many degrees
// whatever the solver does, so the legs start bent.)
TEST_F(LimbReachTest, FollowsAPathWithoutJumps) {
  start.set(LeftUpperLeg, 20);
  start.set(LeftLowerLeg, -40);
  start.set(RightUpperLeg, 20);
  start.set(RightLowerLeg, -40);
  for (Limb limb : kLimbs) {
    SCOPED_TRACE(reachPiece(limb));
    const LimbReach reach = reachFor(limb, start);
    double origin[3];
    reach.endAt(reach.startValues(), origin);
    const bool arm = limb == Limb::LeftArm || limb == Limb::RightArm;
    // The hand in, up and forward, the shoe forward and a little up, on far
    // past reach and back: 0.05 units a step.
    double way[3] = {arm ? (limb == Limb::LeftArm ? 1.0 : -1.0) : 0.0, arm ? 1.0 : 0.2, 1.0};
    const double length = std::hypot(way[0], way[1], way[2]);
    for (double& w : way) w *= 0.05 / length;
    std::vector<double> values = reach.startValues();
    double last[3] = {origin[0], origin[1], origin[2]};
    double worstFollow = 0, worstLeap = 0, worstTurn = 0;
    for (int step = 1; step <= 400; ++step) {
      const double along = step <= 200 ? step : 400 - step;
      double target[3];
      for (int i = 0; i < 3; ++i) target[i] = origin[i] + along * way[i];
      const std::vector<double> next = reach.solve(target, values);
      for (std::size_t k = 0; k < next.size(); ++k)
        worstTurn = std::max(worstTurn, std::fabs(next[k] - values[k]));
      values = next;
      double end[3];
      reach.endAt(values, end);
      worstLeap = std::max(worstLeap, distance(end, last));
      for (int i = 0; i < 3; ++i) last[i] = end[i];
      // The path's first stretch is within reach: the end is on it.
      if (step <= 30) worstFollow = std::max(worstFollow, distance(end, target));
    }
    EXPECT_LT(worstFollow, 0.05);
    EXPECT_LT(worstLeap, 0.15);
    EXPECT_LE(worstTurn, 20);
  }
}

}  // namespace
