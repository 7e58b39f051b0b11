/*
 * Finds the control angles that bring a hand or shoe nearest to a target point. build traces the
 * figure's drawing at rest and once more per control, and reduces it to a chain of matrix ops, the
 * rotations each control turns and the end's centre. endAt replays that chain for trial values, so
 * the search never draws again. solve descends from the previous answer, tries other starts if
 * distance remains, and settles on slider steps. build must succeed before solve or endAt mean
 * anything.
 */
#include "model/limb_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/figure_skeleton.h"

namespace {

bool leftSide(Limb limb) { return limb == Limb::LeftArm || limb == Limb::LeftLeg; }
bool isArm(Limb limb) { return limb == Limb::LeftArm || limb == Limb::RightArm; }

double squaredDistance(const double a[3], const double b[3]) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

double clampTo(const ControlSpec& spec, double value) {
  if (value < spec.minimum) return spec.minimum;
  if (value > spec.maximum) return spec.maximum;
  return value;
}

// Solves a * x = b for a small symmetric positive definite a (n <= 3),
// by elimination; false when a is singular.
bool solveSmall(std::vector<double> a, std::vector<double> b, std::vector<double>& x) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    // Taking the largest remaining entry of the column as pivot keeps every factor f at 1 or less
    // in size, which limits rounding error.
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < n; ++row)
      if (std::fabs(a[row * n + col]) > std::fabs(a[pivot * n + col])) pivot = row;
    if (std::fabs(a[pivot * n + col]) < 1e-300) return false;
    for (std::size_t k = 0; k < n; ++k) std::swap(a[col * n + k], a[pivot * n + k]);
    std::swap(b[col], b[pivot]);
    for (std::size_t row = col + 1; row < n; ++row) {
      const double f = a[row * n + col] / a[col * n + col];
      for (std::size_t k = col; k < n; ++k) a[row * n + k] -= f * a[col * n + k];
      b[row] -= f * b[col];
    }
  }
  x.assign(n, 0);
  // Back substitution runs from the last row up, since x[i] needs every later x.
  for (std::size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (std::size_t k = i + 1; k < n; ++k) sum -= a[i * n + k] * x[k];
    x[i] = sum / a[i * n + i];
  }
  return true;
}

}  // namespace

std::vector<int> reachControls(Limb limb) {
  switch (limb) {
    case Limb::LeftArm:
      return {LeftArmSwing, LeftUpperArm, LeftLowerArm};
    case Limb::RightArm:
      return {RightArmSwing, RightUpperArm, RightLowerArm};
    case Limb::LeftLeg:
      return {LeftUpperLeg, LeftLowerLeg};
    case Limb::RightLeg:
      return {RightUpperLeg, RightLowerLeg};
    case Limb::NoLimb:
      break;
  }
  return {};
}

std::string reachJoint(Limb limb) {
  return std::string(leftSide(limb) ? "left " : "right ") + (isArm(limb) ? "wrist" : "ankle");
}

std::string reachPiece(Limb limb) {
  return std::string(leftSide(limb) ? "left " : "right ") + (isArm(limb) ? "hand" : "shoe");
}

bool LimbReach::build(Limb limb, const Trace& trace, const ControlValues& start,
                      const ControlSpec* specs) {
  controls_ = reachControls(limb);
  // NoLimb has no controls and ends here; reachJoint and reachPiece would take it for the right
  // leg.
  if (controls_.empty()) return false;
  specs_.clear();
  start_.clear();
  turns_.clear();
  for (int control : controls_) {
    specs_.push_back(specs[control]);
    start_.push_back(clampTo(specs[control], start.get(control)));
  }

  // Whole degrees, so that the figure's truncation of the angles drops out.
  ControlTable base(start);
  std::vector<double> value0;
  for (std::size_t k = 0; k < controls_.size(); ++k) {
    // start_ keeps the exact value while the traces use the rounded one: 12.4 is traced at 12, and
    // turns are measured from 12.
    value0.push_back(std::rint(start_[k]));
    base.set(controls_[k], value0[k]);
  }
  const FigureRecording rest = trace(base);

  // Root to the end's joint.
  int endNode = -1;
  for (const RecordedJoint& joint : rest.joints)
    if (joint.name == reachJoint(limb)) endNode = joint.node;
  if (endNode < 0) return false;
  std::vector<int> chain;
  // Walks from the end up to the root, whose parent is negative. Inserting at the front leaves the
  // chain root first, the order in which endAt multiplies.
  for (int node = endNode; node >= 0; node = rest.nodes[static_cast<std::size_t>(node)].parent)
    chain.insert(chain.begin(), node);
  ops_.clear();
  for (int node : chain) {
    ops_.push_back(rest.nodes[static_cast<std::size_t>(node)].op);
    // A scale would need more than a rigid inverse below.
    if (ops_.back().kind == MatrixOp::Scale) return false;
  }

  // Which rotations each control turns, and how fast.
  for (std::size_t k = 0; k < controls_.size(); ++k) {
    // At the top of the range the control moves down instead. Dividing by the signed delta keeps
    // the slope right: an angle going from 90 to 89 with delta -1 still gives slope 1.
    const double delta = value0[k] + 1 <= specs_[k].maximum ? 1 : -1;
    ControlTable moved(base);
    moved.set(controls_[k], value0[k] + delta);
    const FigureRecording turned = trace(moved);
    // The node indices in chain come from rest, so they fit this trace only if both have the same
    // structure.
    if (!rest.sameStructure(turned)) return false;
    bool turns = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const MatrixOp& a = ops_[i];
      const MatrixOp& b = turned.nodes[static_cast<std::size_t>(chain[i])].op;
      if (a.x == b.x && a.y == b.y && a.z == b.z && a.angle == b.angle) continue;
      // A turn can only describe a changed angle about an unchanged axis; any other change, such
      // as a moved translation, makes the build fail.
      if (a.kind != MatrixOp::Rotate || a.x != b.x || a.y != b.y || a.z != b.z) return false;
      turns_.push_back(
          {static_cast<int>(i), static_cast<int>(k), (b.angle - a.angle) / delta, value0[k]});
      turns = true;
    }
    // A control that turns nothing on the chain could not move the end, so there is nothing to
    // solve for it.
    if (!turns) return false;
  }
  // endAt steps through ops and turns together with a single index, so the turns must be in op
  // order.
  std::sort(turns_.begin(), turns_.end(), [](const Turn& a, const Turn& b) { return a.op < b.op; });

  // The end's centre: the mean of its piece's vertices, a point fixed to
  // the end however it turns, in the end joint's frame.
  double centre[3] = {0, 0, 0};
  std::size_t vertices = 0;
  for (const RecordedPart& part : rest.parts) {
    if (part.piece != reachPiece(limb)) continue;
    const MeshGeometry g = partGeometry(part);
    const Transform m = rest.nodeMatrix(part.node);
    for (std::size_t v = 0; v < g.positions.size(); v += 3) {
      double p[3];
      m.applyPoint(&g.positions[v], p);
      for (int i = 0; i < 3; ++i) centre[i] += p[i];
    }
    vertices += g.vertexCount();
  }
  if (vertices == 0) return false;
  for (double& c : centre) c /= static_cast<double>(vertices);
  // Taking the joint's rest matrix out of the centre leaves a point that endAt can carry through
  // any pose.
  rigidInverse(rest.nodeMatrix(endNode)).applyPoint(centre, tip_);
  return true;
}

void LimbReach::endAt(const std::vector<double>& values, double out[3]) const {
  Transform m;
  std::size_t next = 0;
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    MatrixOp op = ops_[i];
    // Several controls may turn the same op, and their changes add up. With slope -1 and value0
    // 10, a value of 25 adds -15 degrees.
    for (; next < turns_.size() && turns_[next].op == static_cast<int>(i); ++next) {
      const Turn& turn = turns_[next];
      op.angle += turn.slope * (values[static_cast<std::size_t>(turn.control)] - turn.value0);
    }
    m = m * transformOf(op);
  }
  m.applyPoint(tip_, out);
}

double LimbReach::descend(const double target[3], std::vector<double>& values) const {
  const std::size_t n = values.size();
  double end[3];
  endAt(values, end);
  double error = squaredDistance(end, target);
  double damping = 1e-3;
  // error is a squared distance, so 1e-14 stops the search at a distance of 1e-7.
  for (int iteration = 0; iteration < 60 && error > 1e-14; ++iteration) {
    // The Jacobian by differences, a thousandth of a degree.
    constexpr double h = 1e-3;
    std::vector<double> jacobian(3 * n);
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<double> moved = values;
      // The step turns inward at the upper limit; dividing by its sign as well keeps the
      // derivative's direction.
      const double step = moved[k] + h <= specs_[k].maximum ? h : -h;
      moved[k] += step;
      double p[3];
      endAt(moved, p);
      for (int i = 0; i < 3; ++i) jacobian[3 * k + i] = (p[i] - end[i]) / step;
    }
    // Builds the normal equations: normal is the products of the Jacobian's columns, gradient
    // their products with the remaining offset. The Jacobian holds three coordinates per control,
    // one control after another.
    std::vector<double> normal(n * n), gradient(n);
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = 0; b < n; ++b) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) sum += jacobian[3 * a + i] * jacobian[3 * b + i];
        normal[a * n + b] = sum;
      }
      double sum = 0;
      for (int i = 0; i < 3; ++i) sum += jacobian[3 * a + i] * (target[i] - end[i]);
      gradient[a] = sum;
    }
    // Tries steps of growing damping until one brings the end closer.
    bool improved = false;
    while (!improved && damping < 1e8) {
      std::vector<double> system = normal, delta;
      // Damping grows each diagonal entry in proportion to itself. The added 1e-9 keeps the entry
      // above zero when a control does not move the end in this pose.
      for (std::size_t a = 0; a < n; ++a) system[a * n + a] += damping * (normal[a * n + a] + 1e-9);
      if (!solveSmall(system, gradient, delta)) {
        damping *= 10;
        continue;
      }
      std::vector<double> tried = values;
      double moved = 0;
      for (std::size_t k = 0; k < n; ++k) {
        // Clamping comes before measuring, so moved counts only what the limits allowed. A step
        // held back entirely leaves the error equal, counts as no improvement and raises the
        // damping.
        tried[k] = clampTo(specs_[k], tried[k] + delta[k]);
        moved += std::fabs(tried[k] - values[k]);
      }
      double p[3];
      endAt(tried, p);
      const double e = squaredDistance(p, target);
      if (e < error) {
        values = tried;
        for (int i = 0; i < 3; ++i) end[i] = p[i];
        const double gain = error - e;
        error = e;
        // Success cuts the damping towards a plain Gauss-Newton step, and failure raises it
        // towards shorter ones. If it reaches 1e8 without a gain, the descent ends.
        damping = std::max(damping / 4, 1e-9);
        improved = true;
        // Converged: a step that moves nothing more than a millionth of a degree.
        if (moved < 1e-6 || gain < 1e-16) return error;
      } else {
        damping *= 4;
      }
    }
    if (!improved) break;
  }
  return error;
}

std::vector<double> LimbReach::solve(const double target[3],
                                     const std::vector<double>& from) const {
  const std::size_t n = controls_.size();
  std::vector<double> best(n);
  // Values missing from a short or empty from start at 0, clamped to the range.
  for (std::size_t k = 0; k < n; ++k) best[k] = clampTo(specs_[k], k < from.size() ? from[k] : 0);
  double bestError = descend(target, best);

  // A straight limb cannot shorten at first order, so the descent stalls
  // there: starts a few degrees to either side get past it without leaving
  // the neighbourhood of the last answer.
  if (bestError > 1e-6) {
    // best is updated inside the loop, so later nudges start from any improvement already found.
    // An arm tries six starts, a leg four.
    for (std::size_t k = 0; k < n; ++k)
      for (double nudge : {-3.0, 3.0}) {
        std::vector<double> seed = best;
        seed[k] = clampTo(specs_[k], seed[k] + nudge);
        const double e = descend(target, seed);
        if (e < bestError - 1e-8) {
          best = seed;
          bestError = e;
        }
      }
  }
  // A limb can also stall against a limit: a coarse grid over the ranges
  // finds a better basin, taken only when clearly better (a tenth of a unit
  // nearer), so the limb does not flip between two nearly equal answers from
  // frame to frame.
  if (bestError > 1e-6) {
    // Seven points per control, both limits included: 343 probes for an arm, 49 for a leg. Only
    // the best probe is descended from.
    constexpr int kGrid = 7;
    std::vector<double> seed(n), probe(n);
    double seedError = std::numeric_limits<double>::infinity();
    std::vector<int> index(n, 0);
    for (;;) {
      for (std::size_t k = 0; k < n; ++k)
        probe[k] =
            specs_[k].minimum + (specs_[k].maximum - specs_[k].minimum) * index[k] / (kGrid - 1.0);
      double p[3];
      endAt(probe, p);
      const double e = squaredDistance(p, target);
      if (e < seedError) {
        seedError = e;
        seed = probe;
      }
      // Counts like an odometer: index[0] runs fastest, a digit that reaches 7 goes back to 0 and
      // carries, and a carry out of the last digit ends the loop.
      std::size_t k = 0;
      while (k < n && ++index[k] == kGrid) index[k++] = 0;
      if (k == n) break;
    }
    seedError = descend(target, seed);
    const double margin = 0.1;
    // Roots are taken so that the margin is a distance: with bestError 4, seedError must be under
    // 3.61, as 2 becomes 1.9.
    if (std::sqrt(seedError) < std::sqrt(bestError) - margin) {
      best = seed;
      bestError = seedError;
    }
  }

  // To the sliders' steps: the best of the neighbouring steps.
  std::vector<double> rounded(n);
  for (std::size_t k = 0; k < n; ++k) rounded[k] = sliderValue(specs_[k], best[k]);
  // Rounding each control by itself may miss the nearest end, so every combination of one step
  // down, none or one up is tried: 27 for an arm, 9 for a leg.
  std::vector<double> answer = rounded;
  double p[3];
  endAt(answer, p);
  double answerError = squaredDistance(p, target);
  std::vector<int> offset(n, -1);
  for (;;) {
    std::vector<double> probe(n);
    for (std::size_t k = 0; k < n; ++k)
      probe[k] =
          sliderValue(specs_[k], rounded[k] + offset[k] * static_cast<double>(specs_[k].step));
    endAt(probe, p);
    const double e = squaredDistance(p, target);
    // The small threshold keeps the earlier candidate on a near tie, starting with the plainly
    // rounded one.
    if (e < answerError - 1e-12) {
      answerError = e;
      answer = probe;
    }
    std::size_t k = 0;
    while (k < n && ++offset[k] == 2) offset[k++] = -1;
    if (k == n) break;
  }
  return answer;
}

std::vector<std::pair<int, double>> ReachPlacer::reach(const double target[3]) {
  // The next search starts from this rounded answer, not from the unrounded optimum.
  last_ = reach_.solve(target, last_);
  std::vector<std::pair<int, double>> out;
  for (std::size_t k = 0; k < last_.size(); ++k) out.emplace_back(reach_.controls()[k], last_[k]);
  return out;
}
