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

// Replaces the model's display lists for a breakdown of the frame's cost.
// Each variant keeps the rest of the frame as it is.
enum class Variant {
  Full,
  NoHead,                      // head list replaced by an empty list
  NoShoes,                     // shoe list replaced by an empty list
  PrimitivesOnly,              // both lists empty: trunk, limbs and hands (no nose, heel, sole)
  HeadWithoutVertexMaterials,  // head list compiled without per-vertex materials
};
void useVariant(Variant variant);
// Deletes both lists and empties the view's caches (static layer, primitive
// lists), so that the next frame is drawn as a new context's first frame;
// keepLists then adopts the new lists.
void dropLists();
void keepLists();

}  // namespace model_session
