#include "view/pose_gesture.h"

#include <GL/glu.h>

#include <cmath>

namespace {

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One degree of an angle control per pixel of pointer motion.
constexpr double kDegreesPerPixel = 1.0;

}  // namespace

bool PieceGrip::operator==(const PieceGrip& other) const {
  return selection == other.selection && upDown == other.upDown && upSign == other.upSign &&
         leftRight == other.leftRight && movesFigure == other.movesFigure && reach == other.reach;
}

double sliderValue(const ControlSpec& spec, double value) {
  // The toolkit's valuator writes its step as a fraction A / B with B a power
  // of ten, so 0.1f widened to double rounds to tenths, as the slider does.
  double step = std::fabs(static_cast<double>(spec.step));
  if (step > 0 && std::isfinite(step)) {
    double a = std::rint(step), b = 1;
    while (std::fabs(step - a / b) > 1.0e-8 && b < 2147483647.0) {
      b *= 10;
      a = std::rint(step * b);
    }
    if (a != 0) value = std::rint(value * b / a) * a / b;
  }
  const double low = spec.minimum, high = spec.maximum;
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

bool WindowTransform::unproject(int x, int y, double depth, double out[3]) const {
  const double windowX = x + 0.5;
  const double windowY = (viewport[3] - 1 - y) + 0.5;
  return gluUnProject(windowX, windowY, depth, kIdentity, projection, viewport, &out[0], &out[1],
                      &out[2]) == GL_TRUE;
}

bool WindowTransform::project(const double point[3], double& x, double& y) const {
  double windowX = 0, windowY = 0, windowZ = 0;
  if (gluProject(point[0], point[1], point[2], kIdentity, projection, viewport, &windowX, &windowY,
                 &windowZ) != GL_TRUE)
    return false;
  x = windowX - 0.5;
  y = (viewport[3] - 1) - (windowY - 0.5);
  return std::isfinite(x) && std::isfinite(y);
}

PoseDrag::PoseDrag(const PieceGrip& grip, const ControlSpec* specs,
                   const std::vector<double>& start, int pressX, int pressY,
                   const WindowTransform& transform, double grabDepth)
    : grip_(grip),
      specs_(specs),
      start_(start),
      pressX_(pressX),
      pressY_(pressY),
      transform_(transform),
      grabDepth_(grabDepth) {
  grabbed_ = transform_.unproject(pressX, pressY, grabDepth, grab_);
  // Which way the figure's front runs across the window at the grab.
  if (grabbed_) {
    const double ahead[3] = {grab_[0], grab_[1], grab_[2] + 1};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (transform_.project(grab_, x0, y0) && transform_.project(ahead, x1, y1) && x1 < x0)
      forwardSign_ = -1;
  }
}

std::vector<std::pair<int, double>> PoseDrag::valuesAt(int x, int y) const {
  std::vector<std::pair<int, double>> out;
  const auto shift = [&](int control, double degrees) {
    const double start = start_[static_cast<std::size_t>(control)];
    out.emplace_back(control, sliderValue(specs_[control], start + degrees));
  };
  if (grip_.upDown >= 0) shift(grip_.upDown, grip_.upSign * (pressY_ - y) * kDegreesPerPixel);
  if (grip_.leftRight >= 0) shift(grip_.leftRight, forwardSign_ * (x - pressX_) * kDegreesPerPixel);
  if (!grip_.movesFigure || !grabbed_) return out;

  // The figure moves in x and y: follow the pointer on the plane z = grab z,
  // or on the plane facing the camera when that one is seen edge on.
  double nearPoint[3], farPoint[3], point[3];
  if (!transform_.unproject(x, y, 0, nearPoint) || !transform_.unproject(x, y, 1, farPoint))
    return out;
  const double dz = farPoint[2] - nearPoint[2];
  const double length =
      std::sqrt((farPoint[0] - nearPoint[0]) * (farPoint[0] - nearPoint[0]) +
                (farPoint[1] - nearPoint[1]) * (farPoint[1] - nearPoint[1]) + dz * dz);
  // Beyond about 84 degrees from the plane's normal a pixel moves the point
  // by more than ten times its distance.
  if (std::fabs(dz) > 0.1 * length) {
    const double t = (grab_[2] - nearPoint[2]) / dz;
    for (int i = 0; i < 3; ++i) point[i] = nearPoint[i] + t * (farPoint[i] - nearPoint[i]);
  } else if (!transform_.unproject(x, y, grabDepth_, point)) {
    return out;
  }
  shift(PosX, point[0] - grab_[0]);
  shift(PosY, point[1] - grab_[1]);
  return out;
}

ReachDrag::ReachDrag(std::unique_ptr<LimbPlacer> placer, int pressX, int pressY,
                     const WindowTransform& transform)
    : placer_(std::move(placer)), transform_(transform) {
  placer_->startCentre(centre_);
  // The plane faces the camera along the ray through the press.
  double nearPoint[3], farPoint[3];
  if (!transform_.unproject(pressX, pressY, 0, nearPoint) ||
      !transform_.unproject(pressX, pressY, 1, farPoint))
    return;
  double length = 0;
  for (int i = 0; i < 3; ++i) {
    normal_[i] = farPoint[i] - nearPoint[i];
    length += normal_[i] * normal_[i];
  }
  length = std::sqrt(length);
  if (!(length > 0)) return;
  for (double& v : normal_) v /= length;
  valid_ = onPlane(pressX, pressY, pressPoint_);
}

bool ReachDrag::onPlane(int x, int y, double out[3]) const {
  double nearPoint[3], farPoint[3];
  if (!transform_.unproject(x, y, 0, nearPoint) || !transform_.unproject(x, y, 1, farPoint))
    return false;
  double along = 0, distance = 0;
  for (int i = 0; i < 3; ++i) {
    along += (farPoint[i] - nearPoint[i]) * normal_[i];
    distance += (centre_[i] - nearPoint[i]) * normal_[i];
  }
  if (!(std::fabs(along) > 1e-12)) return false;
  const double t = distance / along;
  for (int i = 0; i < 3; ++i) out[i] = nearPoint[i] + t * (farPoint[i] - nearPoint[i]);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

std::vector<std::pair<int, double>> ReachDrag::valuesAt(int x, int y) {
  double point[3];
  if (!valid_ || !onPlane(x, y, point)) return {};
  double target[3];
  for (int i = 0; i < 3; ++i) target[i] = centre_[i] + point[i] - pressPoint_[i];
  return placer_->reach(target);
}
