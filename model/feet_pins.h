#pragma once

#include <functional>
#include <memory>

#include "common/controls.h"
#include "common/pose_snapshot.h"
#include "view/pose_gesture.h"

// Shoes held where they stand while the body moves: each leg is re-solved
// so that its shoe's centre comes back to where it was noted, or as near as
// the leg reaches.
class FeetPins {
 public:
  // A placer for a limb's end at the controls as they stand (null when the
  // model has none).
  using Placers = std::function<std::unique_ptr<LimbPlacer>(Limb)>;

  // Notes where both shoes are now.
  void pin(const Placers& placers);
  void clear();
  bool pinned() const { return pins_[0].held || pins_[1].held; }
  // Sets the legs' controls in values, solving from the values they hold.
  void hold(const Placers& placers, ControlValues& values) const;

 private:
  struct Pin {
    bool held = false;
    double at[3] = {0, 0, 0};
  };
  Pin pins_[2];  // left leg, right leg
};

// Whether after places or proportions the body otherwise than before does
// (X, Y or Z Position, Height or Chubbiness): what moves the feet.
bool movesBody(const PoseSnapshot& before, const PoseSnapshot& after);
