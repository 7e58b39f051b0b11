#pragma once

// What a GL transform can show, in the object coordinates of its modelview.
// Built from the column-major matrices glGetDoublev returns; the camera may
// sit on either of them. Pure arithmetic: no GL call.
class ViewVolume {
 public:
  ViewVolume(const double projection[16], const double modelview[16]);

  // True when the sphere lies wholly outside one of the six clip planes, by
  // more than rounding could move it: nothing inside it can reach a pixel.
  bool outside(const double center[3], double radius) const;
  // True when the sphere lies wholly inside all six, with the same room.
  bool inside(const double center[3], double radius) const;

  // The eye (centre of projection) as homogeneous object coordinates, scaled
  // so that the triangle (a, b, c) lands counter-clockwise in the window
  // exactly when n . (eye.xyz - eye.w * a) > 0, with n = (b - a) x (c - a).
  // A mirroring modelview flips the sign of the whole vector, as it flips the
  // window's winding. eye()[3] is 0 for a parallel projection.
  const double* eye() const { return eye_; }

 private:
  double planes_[6][4];  // inside where plane . (x, y, z, 1) >= 0
  double eye_[4];
};

// The clip-space transform that maps the window pixels [x0, x1) x [y0, y1)
// (y up) of a width x height viewport onto the whole clip volume in x and y:
// multiplied onto a projection, it gives the volume of those pixels.
void pixelRegionTransform(int x0, int y0, int x1, int y1, int width, int height, double out[16]);
// a * b, column-major 4x4 matrices.
void multiplyMatrices(const double a[16], const double b[16], double out[16]);
