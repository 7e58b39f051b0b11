#include "common/key_camera.h"

#include <cmath>
#include <cstring>

bool operator==(const KeyCamera& a, const KeyCamera& b) {
  // Bit for bit, as keys compare their poses.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

double shorterTurn(double a, double b) {
  constexpr double kTwoPi = 6.283185307179586;
  double d = std::remainder(b - a, kTwoPi);
  // Half a turn either way is the same distance; keep the sign the keys give.
  if (d == -kTwoPi / 2 && b > a) d = kTwoPi / 2;
  return d;
}

KeyCamera blendCameras(const KeyCamera& a, const KeyCamera& b, double u) {
  if (u <= 0) return a;
  if (u >= 1) return b;
  const auto mix = [u](float from, float to) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * u);
  };
  KeyCamera c;
  c.elevation = mix(a.elevation, b.elevation);
  c.azimuth = static_cast<float>(a.azimuth + shorterTurn(a.azimuth, b.azimuth) * u);
  c.dolly = mix(a.dolly, b.dolly);
  c.twist = mix(a.twist, b.twist);
  c.lookAtX = mix(a.lookAtX, b.lookAtX);
  c.lookAtY = mix(a.lookAtY, b.lookAtY);
  c.lookAtZ = mix(a.lookAtZ, b.lookAtZ);
  return c;
}
