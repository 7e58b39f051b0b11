#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/transform.h"
#include "draw/figure_recording.h"
#include "view/pose_gesture.h"

// Placing a limb's end (a hand or a shoe) by solving the limb's controls.
// The chain is read from the figure's own drawing, so the solver moves the
// limb exactly as the frame draws it, with the angles taken continuously.

// The controls that place a limb's end, in the Controls list's order: an
// arm's Forward/Back, Upper Arm and Lower Arm; a leg's Upper and Lower Leg.
std::vector<int> reachControls(Limb limb);
// The joint the end hangs from ("left wrist") and the end piece ("left hand").
std::string reachJoint(Limb limb);
std::string reachPiece(Limb limb);

class LimbReach {
 public:
  // The figure's drawing traced at the given control values.
  using Trace = std::function<FigureRecording(const ControlValues&)>;

  // Reads the limb's chain from traces at start and with each of its
  // controls moved one degree. False when the traces do not show a chain
  // whose rotations those controls turn (nothing to place).
  bool build(Limb limb, const Trace& trace, const ControlValues& start, const ControlSpec* specs);

  const std::vector<int>& controls() const { return controls_; }
  // The end's centre (the mean of its piece's vertices) in world
  // coordinates, with the limb's controls at values (one per control, in
  // degrees, taken continuously).
  void endAt(const std::vector<double>& values, double out[3]) const;
  // The limb's control values at build time.
  const std::vector<double>& startValues() const { return start_; }

  // The values, in the sliders' steps and within their ranges, that bring
  // the end's centre nearest target; from is the previous answer, which
  // the search starts from so that a path of targets moves the limb
  // smoothly.
  std::vector<double> solve(const double target[3], const std::vector<double>& from) const;

 private:
  // One rotation of the chain that a control turns: the op's angle grows
  // by slope * (value - value0), value0 the value it was traced at.
  struct Turn {
    int op;       // index into ops_
    int control;  // index into controls_
    double slope, value0;
  };
  // The chain's ops from the root to the end joint's node, and the end's
  // centre in that node's coordinates.
  std::vector<MatrixOp> ops_;
  std::vector<Turn> turns_;
  double tip_[3] = {0, 0, 0};
  std::vector<int> controls_;
  std::vector<ControlSpec> specs_;
  std::vector<double> start_;

  // Gauss-Newton with damping, within the ranges, from seed; the squared
  // distance left.
  double descend(const double target[3], std::vector<double>& values) const;
};

// The view's placer for one drag, each answer the start of the next search.
class ReachPlacer : public LimbPlacer {
 public:
  explicit ReachPlacer(LimbReach reach) : reach_(std::move(reach)), last_(reach_.startValues()) {}
  std::vector<int> controls() const override { return reach_.controls(); }
  void startCentre(double out[3]) const override { reach_.endAt(reach_.startValues(), out); }
  std::vector<std::pair<int, double>> reach(const double target[3]) override;

 private:
  LimbReach reach_;
  std::vector<double> last_;
};
