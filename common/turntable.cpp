#include "common/turntable.h"

#include <cmath>

#include "common/pose_keys.h"

int turntableFrames(double seconds) {
  // Beyond a million seconds the count would leave int's range.
  if (!(seconds > 0) || seconds > 1e6) return 0;
  return static_cast<int>(std::lround(seconds * 1000 / kMillisecondsPerTick));
}

float turntableAzimuth(float start, int frame, int frames) {
  const double turn = 2 * M_PI * frame / frames;
  return static_cast<float>(static_cast<double>(start) + turn);
}
