#pragma once

#include "model/zemmo_model.h"

// The character's view inside the application's real windows, on the X
// display of $DISPLAY, for timing and counting frames.
namespace model_session {

// Initialises the application once, shows its windows and waits for the
// first frame (which compiles the display lists).
ZemmoModel* start();
// Resizes the "Model" window and the view to width x height.
void resize(int width, int height);
// One frame as the toolkit draws it: draw into the back buffer, swap, finish.
void frame();
// The base view's part of a frame only: clear, projection, lights.
void emptyFrame();

// Takes clay pieces out of the model for a breakdown of the frame's cost.
// Each variant keeps the rest of the frame as it is, and gives back what
// the previous one took.
enum class Variant {
  Full,
  NoHead,                      // no head, ears, eyes, hair or cap (the nose stays)
  NoShoes,                     // no shoe uppers (the heels and soles stay)
  ClayLeftOut,                 // no clay at all: trunk, limbs, hands, nose, heels, soles
  HeadWithoutVertexMaterials,  // head and eyes drawn without their vertex colours
};
void useVariant(Variant variant);
// Deletes the view's GL resources (static layer, primitive lists, the
// model's lists and buffers), so that the next frame is drawn as a new
// context's first frame.
void dropLists();

}  // namespace model_session
