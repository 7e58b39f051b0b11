#pragma once

#include <string>

#include "view/pose_gesture.h"

// What a click or a ctrl-drag on each named piece of the character works
// on. A joint's ball goes with the bone it moves with (the elbow with the
// upper arm, the knee with the thigh, the ankle with the shin) and a limb's
// first ball with the bone that turns about it; the head and all it carries
// have no controls of their own. An unknown name grips nothing.
PieceGrip pieceGrip(const std::string& piece);
