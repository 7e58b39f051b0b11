// libFuzzer target for the position-file reader. Besides memory errors it
// checks what every reading must satisfy: indexes in range, values within
// the reader's bound, line breaks that mean nothing more than any other
// white space; and that a file it accepts, applied to a real camera and a
// control table and posed as the next frame would pose it, leaves every
// number of the view matrices and of the figure's transforms finite in the
// single precision GL works in.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/controls.h"
#include "files/position_file.h"
#include "files/position_reader.h"
#include "model/figure.h"
#include "model/pose.h"
#include "view/camera.h"

namespace {

bool sameFile(const PositionFile& a, const PositionFile& b) {
  if (a.pairs.size() != b.pairs.size()) return false;
  for (std::size_t i = 0; i < a.pairs.size(); ++i)
    if (a.pairs[i].index != b.pairs[i].index || !(a.pairs[i].value == b.pairs[i].value))
      return false;
  return a.elevation == b.elevation && a.azimuth == b.azimuth && a.dolly == b.dolly &&
         a.twist == b.twist && a.lookAtX == b.lookAtX && a.lookAtY == b.lookAtY &&
         a.lookAtZ == b.lookAtZ;
}

class TableControls : public ControlValues {
 public:
  TableControls() {
    for (int i = 0; i < ControlIndexCount; ++i) values[i] = characterControls()[i].value;
  }
  int count() const override { return ControlIndexCount; }
  double get(int index) const override { return values[index]; }
  void set(int index, double value) override { values[index] = value; }
  double values[ControlIndexCount];
};

bool finiteAsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

void requireFinite(const double* m, int n) {
  for (int i = 0; i < n; ++i)
    if (!finiteAsFloat(m[i])) std::abort();
}

// Column-major 4x4, as GL keeps its matrices.
struct Mat {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  Mat operator*(const Mat& b) const {
    Mat r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += m[4 * k + row] * b.m[4 * c + k];
        r.m[4 * c + row] = s;
      }
    return r;
  }
  static Mat translate(double x, double y, double z) {
    Mat t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
  }
  static Mat scale(double x, double y, double z) {
    Mat t;
    t.m[0] = x;
    t.m[5] = y;
    t.m[10] = z;
    return t;
  }
  // Degrees about x (axis 0) or y (axis 1), as glRotate.
  static Mat rotate(double degrees, int axis) {
    const double a = degrees * (M_PI / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    Mat t;
    if (axis == 0) {
      t.m[5] = c, t.m[6] = s, t.m[9] = -s, t.m[10] = c;
    } else {
      t.m[0] = c, t.m[2] = -s, t.m[8] = s, t.m[10] = c;
    }
    return t;
  }
};

// The world transforms at which the character draws its primitives: the
// body's, and each limb's joints, composed as the model's draw composes them.
std::vector<Mat> figureTransforms(const FigureArgs& f) {
  std::vector<Mat> out;
  const Mat origin = Mat::translate(f.posX, f.posY, f.posZ);
  const Mat body = origin * Mat::scale(1.5, 1, 1);
  out.push_back(body);
  out.push_back(body * Mat::translate(0, -f.body.height, 0));
  out.push_back(body * Mat::translate(0, -(f.body.height - 0.5 * f.body.radius),
                                      clampedChubbiness(f.body.chubbiness, f.body.radius)));
  for (const LegArgs* leg : {&f.leftLeg, &f.rightLeg}) {
    Mat m = origin * Mat::translate(leg->x, leg->y, 0) * Mat::rotate(90, 0);
    out.push_back(m);
    m = m * Mat::rotate(leg->upperAngle, 0) * Mat::translate(0, 0, leg->length / 2);
    out.push_back(m);
    m = m * Mat::rotate(leg->lowerAngle, 0) * Mat::translate(0, 0, leg->length / 2 + 0.5);
    out.push_back(m);
  }
  for (const ArmArgs* arm : {&f.leftArm, &f.rightArm}) {
    Mat m = origin * Mat::translate(arm->x, arm->y, 0) * Mat::rotate(arm->side * 90, 1);
    out.push_back(m);
    m = m * Mat::rotate(-(arm->swingAngle * static_cast<double>(arm->side)), 1) *
        Mat::rotate(-arm->upperAngle, 0) * Mat::translate(0, 0, arm->length / 2);
    out.push_back(m);
    m = m * Mat::rotate(-arm->lowerAngle, 0) * Mat::translate(0, 0, arm->length / 2);
    out.push_back(m);
  }
  out.push_back(origin * Mat::translate(0, 1.8, 0));
  return out;
}

// The camera and the figure of an accepted file, as the next frame draws them.
void checkAppliedFile(const PositionFile& file) {
  ModelerCamera camera;
  TableControls controls;
  applyPositionFile(file, camera, controls);

  // View: the eye, then the look-at matrix, then with the projection
  camera.computeEyeAndUp();
  const double eye[3] = {camera.eye.x, camera.eye.y, camera.eye.z};
  requireFinite(eye, 3);
  Mat view;
  lookAtMatrix(camera.eye.x, camera.eye.y, camera.eye.z, camera.lookAt.x, camera.lookAt.y,
               camera.lookAt.z, camera.up.x, camera.up.y, camera.up.z, view.m);
  requireFinite(view.m, 16);
  Mat projection;  // gluPerspective(30, 340 / 296, 1, 100)
  const double f = 1.0 / std::tan(15.0 * M_PI / 180.0);
  projection.m[0] = f / (340.0 / 296.0);
  projection.m[5] = f;
  projection.m[10] = -101.0 / 99.0;
  projection.m[11] = -1;
  projection.m[14] = -200.0 / 99.0;
  projection.m[15] = 0;
  const Mat viewing = projection * view;
  requireFinite(viewing.m, 16);

  // Figure: the pending poses first, then a few walk ticks
  CharacterPose pose;
  for (int tick = 0; tick < 3; ++tick) {
    updateJumpPose(controls, pose);
    updateHugPose(controls, pose);
    for (double v : controls.values)
      if (!finiteAsFloat(v)) std::abort();
    for (const Mat& m : figureTransforms(figureFromControls(controls))) {
      requireFinite(m.m, 16);
      requireFinite((viewing * m).m, 16);
    }
    walkTick(controls, pose);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const unsigned count = size > 0 ? data[0] % 20 : 17;

  PositionFile file;
  std::string error;
  const bool readable = parsePositionFile(text, count, file, &error);
  if (!readable) {
    if (!file.pairs.empty() || error.empty()) std::abort();
  } else {
    for (float v : {file.elevation, file.azimuth, file.dolly, file.twist, file.lookAtX,
                    file.lookAtY, file.lookAtZ})
      if (!(std::fabs(v) <= kPositionValueLimit)) std::abort();
    for (const PositionPair& pair : file.pairs)
      if (pair.index >= count || !(std::fabs(pair.value) <= kPositionValueLimit)) std::abort();
  }

  std::string flat = text;
  for (char& c : flat)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  PositionFile flatFile;
  if (parsePositionFile(flat, count, flatFile) != readable) std::abort();
  if (readable && !sameFile(file, flatFile)) std::abort();

  PositionFile character;
  if (parsePositionFile(text, ControlIndexCount, character)) checkAppliedFile(character);
  return 0;
}
