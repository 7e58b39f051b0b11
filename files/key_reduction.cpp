#include "files/key_reduction.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/transform.h"

namespace {

// The value glTF's sampler gives at tick t between kept ticks a and b.
void interpolate(const float* a, const float* b, double s, int size, bool step, double* out) {
  if (step) {
    for (int k = 0; k < size; ++k) out[k] = a[k];
    return;
  }
  if (size != 4) {
    for (int k = 0; k < size; ++k) out[k] = a[k] + s * (b[k] - a[k]);
    return;
  }
  // Slerp, as glTF defines it for rotations.
  double dot = 0;
  for (int k = 0; k < 4; ++k) dot += static_cast<double>(a[k]) * b[k];
  const double sign = dot < 0 ? -1 : 1;
  dot = std::min(1.0, std::fabs(dot));
  const double angle = std::acos(dot);
  double wa = 1 - s, wb = s;
  if (angle > 1e-9) {
    wa = std::sin((1 - s) * angle) / std::sin(angle);
    wb = std::sin(s * angle) / std::sin(angle);
  }
  for (int k = 0; k < 4; ++k) out[k] = wa * a[k] + sign * wb * b[k];
}

// How far the interpolated value lies from the true one: degrees for a
// rotation, distance for a translation, each over its tolerance.
double error(const double* got, const float* want, int size, const KeyTolerance& tolerance) {
  if (size == 4) {
    // From the chord between the unit quaternions, |p - q| = 2 sin(angle / 4),
    // which keeps its precision where the angle is small, unlike an arc
    // cosine of their dot product.
    double dot = 0, lengthGot = 0, lengthWant = 0;
    for (int k = 0; k < 4; ++k) {
      dot += got[k] * want[k];
      lengthGot += got[k] * got[k];
      lengthWant += static_cast<double>(want[k]) * want[k];
    }
    const double sign = dot < 0 ? -1 : 1;
    double chord = 0;
    for (int k = 0; k < 4; ++k) {
      const double d = got[k] / std::sqrt(lengthGot) - sign * want[k] / std::sqrt(lengthWant);
      chord += d * d;
    }
    const double angle = 4 * std::asin(std::min(1.0, std::sqrt(chord) / 2));
    return angle * 180 / kPi / tolerance.degrees;
  }
  double d = 0;
  for (int k = 0; k < size; ++k) d += (got[k] - want[k]) * (got[k] - want[k]);
  return std::sqrt(d) / tolerance.distance;
}

}  // namespace

std::vector<std::size_t> keptTicks(const std::vector<float>& values, int size, bool step,
                                   const std::vector<bool>& key, const KeyTolerance& tolerance) {
  const std::size_t ticks = values.size() / static_cast<std::size_t>(size);
  std::set<std::size_t> kept;
  if (ticks == 0) return {};
  kept.insert(0);
  kept.insert(ticks - 1);
  for (std::size_t t = 0; t < ticks && t < key.size(); ++t)
    if (key[t]) kept.insert(t);
  // Between two kept ticks, the one worst off joins them (with STEP the
  // first that is off, where the value changes), until none is off.
  for (bool added = true; added;) {
    added = false;
    std::vector<std::size_t> more;
    for (auto it = kept.begin(); std::next(it) != kept.end(); ++it) {
      const std::size_t a = *it, b = *std::next(it);
      std::size_t worst = 0;
      double worstError = 1;
      for (std::size_t t = a + 1; t < b; ++t) {
        double got[4];
        interpolate(&values[a * size], &values[b * size], static_cast<double>(t - a) / (b - a),
                    size, step, got);
        const double e = error(got, &values[t * size], size, tolerance);
        if (e > worstError) {
          worst = t, worstError = e;
          if (step) break;
        }
      }
      if (worst) more.push_back(worst);
    }
    for (std::size_t t : more) added = kept.insert(t).second || added;
  }
  return {kept.begin(), kept.end()};
}
