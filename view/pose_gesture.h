#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "common/controls.h"

// The arithmetic of the posing gestures in the view: which controls a piece
// of the figure offers, a click told from a drag, and the control values a
// ctrl-drag sets. Plain code, no GL.

// What the view's posing gestures ask of the program around it.
class PosingHost {
 public:
  virtual ~PosingHost() = default;
  // The controls' table: ranges and steps.
  virtual const ControlSpec* controlSpecs() const = 0;
  // Selects exactly these controls in the Controls list, showing their sliders.
  virtual void selectControls(const std::vector<int>& controls) = 0;
  // Around the value changes of one drag: one undo step.
  virtual void beginPoseStep() = 0;
  virtual void endPoseStep() = 0;
};

// A limb whose end (hand or shoe) a ctrl-drag places.
enum class Limb { NoLimb, LeftArm, RightArm, LeftLeg, RightLeg };

// What a click or a ctrl-drag on one piece of the figure works on.
struct PieceGrip {
  std::vector<int> selection;  // the controls a click selects; empty: a click changes nothing
  int upDown = -1;             // the control a vertical drag turns, or -1
  int upSign = 1;              // +1 when a drag upward raises the value, -1 when it lowers it
  int leftRight = -1;          // the control a horizontal drag turns, or -1
  bool movesFigure = false;    // a drag moves the figure in x and y (PosX, PosY)
  Limb reach = Limb::NoLimb;   // a drag places this limb's end; upDown serves when it cannot

  bool draggable() const {
    return upDown >= 0 || leftRight >= 0 || movesFigure || reach != Limb::NoLimb;
  }
  bool operator==(const PieceGrip& other) const;
};

// A press and a release at most this many pixels apart on either axis make
// a click rather than a drag.
constexpr int kClickSlop = 3;
inline bool isClick(int pressX, int pressY, int releaseX, int releaseY) {
  return releaseX - pressX <= kClickSlop && pressX - releaseX <= kClickSlop &&
         releaseY - pressY <= kClickSlop && pressY - releaseY <= kClickSlop;
}

// A value as the control's slider keeps it: rounded to the step the way the
// toolkit's valuator rounds (the step as a decimal fraction), then clamped
// to the range.
double sliderValue(const ControlSpec& spec, double value);

// The view's transform from world to window: the projection matrix (with the
// camera on it; the modelview is the identity) and the viewport, as GL has them.
struct WindowTransform {
  double projection[16];  // column-major
  int viewport[4];        // x, y, width, height
  int windowHeight() const { return viewport[3]; }

  // The centre of window pixel (x, y), y counted down from the top as the
  // toolkit's events count it, at window depth (0 near .. 1 far). False when
  // the projection cannot be inverted.
  bool unproject(int x, int y, double depth, double out[3]) const;
  // A world point to window x (rightward) and y (downward), in pixels.
  bool project(const double point[3], double& x, double& y) const;
};

// A ctrl-drag in progress. Angle controls turn by one degree a pixel, the
// horizontal one towards the side of the window that the figure's front
// (+z) turns to at the grabbed point; a drag on the body moves the figure so the grabbed point
// stays under the pointer (on the plane of constant z through it, or, when the camera looks along
// that plane, on the plane facing the camera).
class PoseDrag {
 public:
  // specs: the table of every control; start: the values at the press;
  // grab: the world point under the pointer at the press, at depth grabDepth.
  PoseDrag(const PieceGrip& grip, const ControlSpec* specs, const std::vector<double>& start,
           int pressX, int pressY, const WindowTransform& transform, double grabDepth);

  // The controls the drag sets with the pointer at (x, y): index and value.
  std::vector<std::pair<int, double>> valuesAt(int x, int y) const;

 private:
  PieceGrip grip_;
  const ControlSpec* specs_;
  std::vector<double> start_;
  int pressX_, pressY_;
  WindowTransform transform_;
  double grabDepth_;
  int forwardSign_ = 1;
  double grab_[3] = {0, 0, 0};
  bool grabbed_ = false;  // grab_ could be unprojected
};

// What a drag that places a limb's end needs of the model.
class LimbPlacer {
 public:
  virtual ~LimbPlacer() = default;
  // The controls the placing sets, for the Controls list.
  virtual std::vector<int> controls() const = 0;
  // The end's centre at the drag's start, in world coordinates.
  virtual void startCentre(double out[3]) const = 0;
  // The control values that bring the end's centre nearest target, each
  // search starting from the last answer.
  virtual std::vector<std::pair<int, double>> reach(const double target[3]) = 0;
};

// A ctrl-drag on a hand or a shoe: the end's centre moves with the pointer
// in the plane through it that faces the camera, keeping the offset from
// the press, so the end does not jump when the press is off its centre.
class ReachDrag {
 public:
  ReachDrag(std::unique_ptr<LimbPlacer> placer, int pressX, int pressY,
            const WindowTransform& transform);
  std::vector<std::pair<int, double>> valuesAt(int x, int y);
  const LimbPlacer& placer() const { return *placer_; }

 private:
  // Where the pointer's ray meets the plane; false when it runs along it.
  bool onPlane(int x, int y, double out[3]) const;

  std::unique_ptr<LimbPlacer> placer_;
  WindowTransform transform_;
  double centre_[3] = {0, 0, 0};
  double normal_[3] = {0, 0, 1};
  double pressPoint_[3] = {0, 0, 0};
  bool valid_ = false;
};
