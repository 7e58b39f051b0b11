#pragma once

#include "clay/clay.h"

// Zemmo is the character's name. These are his six sculpted pieces, each in
// its own frame with the mesh's poles on +-z, sculpted without GL.
struct ZemmoClay {
  // Sculpts the six pieces: the slow step of start-up.
  ZemmoClay();

  Clay head, ear, eye, hair, cap, shoe;
};

// The head's unpainted colour, red, green, blue, alpha; the nose and ears
// are drawn in it too.
extern const float kSkinColor[4];
