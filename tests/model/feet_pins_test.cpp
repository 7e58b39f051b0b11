#include "model/feet_pins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/limb_reach.h"
#include "model/zemmo_model.h"

namespace {

// The shoe's centre as the figure draws it: the mean of its vertices.
void shoeCentre(ZemmoModel& model, Limb leg, const ControlValues& at, double out[3]) {
  double sum[3] = {0, 0, 0};
  std::size_t count = 0;
  for (const WorldPiece& piece : worldPieces(model.traceFigure(at))) {
    if (piece.name != reachPiece(leg)) continue;
    const std::vector<double>& p = piece.geometry.positions;
    for (std::size_t v = 0; v < p.size(); v += 3)
      for (int i = 0; i < 3; ++i) sum[i] += p[v + i];
    count += piece.geometry.vertexCount();
  }
  for (int i = 0; i < 3; ++i) out[i] = sum[i] / static_cast<double>(count);
}

double distance(const double a[3], const double b[3]) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

class FeetPinsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model = new ZemmoModel(0, 0, 340, 296, nullptr); }
  static void TearDownTestSuite() {
    delete model;
    model = nullptr;
  }
  void SetUp() override { model->setControls(&controls); }

  // Pins the shoes, applies the body change and holds them; the shoes'
  // centres before and after, left leg first.
  void pinAndMove(const std::vector<std::pair<int, double>>& change, double before[2][3],
                  double after[2][3]) {
    const FeetPins::Placers placers = [](Limb leg) { return model->placerFor(leg); };
    FeetPins pins;
    pins.pin(placers);
    ASSERT_TRUE(pins.pinned());
    shoeCentre(*model, Limb::LeftLeg, controls, before[0]);
    shoeCentre(*model, Limb::RightLeg, controls, before[1]);
    for (const auto& value : change) controls.set(value.first, value.second);
    pins.hold(placers, controls);
    shoeCentre(*model, Limb::LeftLeg, controls, after[0]);
    shoeCentre(*model, Limb::RightLeg, controls, after[1]);
  }

  static ZemmoModel* model;
  ControlTable controls{characterControls(), ControlIndexCount};
};
ZemmoModel* FeetPinsTest::model = nullptr;

// Where the legs reach, the shoes stay put (to the sliders' whole degrees)
// and the knees take up the change, from straight legs as from bent ones.
TEST_F(FeetPinsTest, ShoesStayWhereTheLegsReach) {
  struct Case {
    const char* what;
    double upperLeg, lowerLeg, posY;  // the start
    std::vector<std::pair<int, double>> change;
  };
  const Case cases[] = {
      {"lowered from straight legs", 0, 0, 1.0, {{PosY, 0.4}}},
      {"lowered from bent legs", 30, -50, 1.0, {{PosY, 0.6}}},
      {"moved forward and down", 20, -40, 1.0, {{PosY, 0.7}, {PosZ, 0.3}}},
      {"longer legs", 30, -60, 0.0, {{Height, 3.4}}},
      {"chubbier", 20, -40, 0.5, {{Chubbiness, 0.6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controls = ControlTable(characterControls(), ControlIndexCount);
    for (int control : {LeftUpperLeg, RightUpperLeg}) controls.set(control, c.upperLeg);
    for (int control : {LeftLowerLeg, RightLowerLeg}) controls.set(control, c.lowerLeg);
    controls.set(PosY, c.posY);
    double before[2][3], after[2][3];
    pinAndMove(c.change, before, after);
    for (int leg = 0; leg < 2; ++leg) EXPECT_LT(distance(before[leg], after[leg]), 0.05) << leg;
  }
}

// Raised beyond the legs' length the shoes come as near their marks as any
// leg values in the sliders' ranges bring them: checked against a search of
// the ranges in steps of three degrees.
TEST_F(FeetPinsTest, OutOfReachTheShoesComeNearest) {
  controls.set(LeftUpperLeg, 20);
  controls.set(LeftLowerLeg, -40);
  controls.set(RightUpperLeg, 40);
  controls.set(RightLowerLeg, -10);
  double before[2][3], after[2][3];
  pinAndMove({{PosY, 3}}, before, after);
  const Limb legs[2] = {Limb::LeftLeg, Limb::RightLeg};
  for (int leg = 0; leg < 2; ++leg) {
    LimbReach reach;
    const auto trace = [](const ControlValues& at) { return model->traceFigure(at); };
    ASSERT_TRUE(reach.build(legs[leg], trace, controls, characterControls()));
    double nearest = 1e9;
    for (double upper = -30; upper <= 120; upper += 3)
      for (double lower = -120; lower <= 0; lower += 3) {
        double p[3];
        reach.endAt({upper, lower}, p);
        nearest = std::min(nearest, distance(p, before[leg]));
      }
    EXPECT_GT(nearest, 1.0) << leg << ": the mark is meant to be out of reach";
    EXPECT_LE(distance(after[leg], before[leg]), nearest + 0.01) << leg;
  }
}

// Only what places or proportions the body moves the feet.
TEST(FeetPinsBody, MovesBody) {
  PoseSnapshot before{};
  for (int control : {PosX, PosY, PosZ, Height, Chubbiness}) {
    PoseSnapshot after = before;
    after[control] = 0.5;
    EXPECT_TRUE(movesBody(before, after)) << control;
  }
  PoseSnapshot legs = before;
  legs[LeftUpperLeg] = 30;
  legs[RightLowerLeg] = -20;
  EXPECT_FALSE(movesBody(before, legs));
}

}  // namespace
