#pragma once

// The orbit camera and the small single-precision vector type it works with.
// Angles are radians.

struct Vec3f {
  float x, y, z;
};

enum class CameraMode { None = 0, Pan = 1, Rotate = 2, Dolly = 3 };

// 2*pi as the float nearest to it, widened to double.
constexpr double kTwoPiF = 6.2831854820251465;

class ModelerCamera {
 public:
  ModelerCamera();

  float getElevation() const { return elevation; }
  float getAzimuth() const { return azimuth; }
  float getDolly() const { return dolly; }
  float getTwist() const { return twist; }
  Vec3f getLookAt() const { return lookAt; }

  void setElevation(float value);  // a negative value gets 2*pi added once
  void setAzimuth(float value);
  void setDolly(float value);
  void setTwist(float value);
  void setLookAt(const Vec3f& point);

  void computeEyeAndUp();

  // Mouse drags, in window pixels (y grows downward).
  void beginDrag(CameraMode mode, int x, int y);
  void drag(int x, int y);
  void endDrag(int x, int y);

  // Brings eye and up up to date, writes the camera block while a ray export
  // runs, and multiplies the look-at matrix onto the current GL matrix.
  void applyViewingTransform();

  // Fields in declaration order; eye and up are valid when dirty is false.
  float elevation;
  float azimuth;
  float dolly;
  float twist;
  Vec3f lookAt;
  Vec3f eye;
  Vec3f up;
  bool dirty;
  float lastX, lastY;
  CameraMode mode;
};

// The standard look-at transform as a column-major matrix (the layout
// glMultMatrixd takes), translation by -eye included. Always finite for
// finite input: a zero look direction falls back to -z, and an up vector
// parallel to the look direction falls back to a perpendicular axis.
void lookAtMatrix(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                  double targetZ, double upX, double upY, double upZ, double out[16]);

// Where a camera with that look-at transform stands in the world: the
// inverse of lookAtMatrix, column-major, the camera looking along its -z
// with +y up (glTF's convention for a camera node). A rigid transform, an
// orthonormal rotation and the eye as translation, whenever the input is
// finite, so also where the eye sits on the target (a dolly of 0).
void cameraPlacementMatrix(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                           double targetZ, double upX, double upY, double upZ, double out[16]);

// Multiplies the look-at transform onto the current GL matrix.
void applyLookAt(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                 double targetZ, double upX, double upY, double upZ);
