/*
 * Keeps the feet in place around a change to the body: pin notes the centre of each leg's end, and
 * hold later solves the leg back to that point and writes the resulting controls into values.
 */
#include "model/feet_pins.h"

namespace {
constexpr Limb kLegs[2] = {Limb::LeftLeg, Limb::RightLeg};
}  // namespace

void FeetPins::pin(const Placers& placers) {
  for (int leg = 0; leg < 2; ++leg) {
    const std::unique_ptr<LimbPlacer> placer = placers(kLegs[leg]);
    // A leg with no placer stays unheld, so hold skips it and does not aim at a stale point.
    pins_[leg].held = placer != nullptr;
    if (placer) placer->startCentre(pins_[leg].at);
  }
}

void FeetPins::clear() { pins_[0].held = pins_[1].held = false; }

void FeetPins::hold(const Placers& placers, ControlValues& values) const {
  for (int leg = 0; leg < 2; ++leg) {
    if (!pins_[leg].held) continue;
    const std::unique_ptr<LimbPlacer> placer = placers(kLegs[leg]);
    if (!placer) continue;
    for (const auto& value : placer->reach(pins_[leg].at)) values.set(value.first, value.second);
  }
}

bool movesBody(const PoseSnapshot& before, const PoseSnapshot& after) {
  for (int i : {PosX, PosY, PosZ, Height, Chubbiness})
    if (before[i] != after[i]) return true;
  return false;
}
