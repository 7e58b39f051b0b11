#pragma once

#include <cstddef>
#include <vector>

// The ticks an animation channel keeps: the program's keys, and beside them
// only the ticks glTF's own interpolation needs to give every tick's value
// back within tolerance, so that a keyed animation reads as its keys in an
// editor while it plays as the program plays it.

struct KeyTolerance {
  double degrees = 0.01;  // of a rotation
  double distance = 1e-4;  // of a translation, in its own units
};

// values: size floats per tick (4, a unit quaternion x y z w, kept in one
// hemisphere from tick to tick; or 3, a translation), one tick after
// another. key[t]: whether tick t is one of the program's keys; the first
// and last ticks are kept always. step: glTF's STEP interpolation, else
// LINEAR (slerp for rotations). The kept ticks in increasing order.
std::vector<std::size_t> keptTicks(const std::vector<float>& values, int size, bool step,
                                   const std::vector<bool>& key,
                                   const KeyTolerance& tolerance = {});
