#pragma once

// The camera a key may hold: the seven numbers a position file's first line
// keeps, in the same order and single precision as the camera keeps them.
struct KeyCamera {
  float elevation = 0.0f;
  float azimuth = 0.0f;
  float dolly = 0.0f;
  float twist = 0.0f;
  float lookAtX = 0.0f;
  float lookAtY = 0.0f;
  float lookAtZ = 0.0f;
};

bool operator==(const KeyCamera& a, const KeyCamera& b);
inline bool operator!=(const KeyCamera& a, const KeyCamera& b) { return !(a == b); }

// The change from azimuth a to azimuth b the shorter way round: within -pi
// to pi, so a camera never swings the long way past the back of the figure.
double shorterTurn(double a, double b);

// The camera a fraction u (0 to 1, already eased) of the way from a to b:
// every number straight between them, the azimuth along shorterTurn. At u 0
// and 1 exactly a and b.
KeyCamera blendCameras(const KeyCamera& a, const KeyCamera& b, double u);
