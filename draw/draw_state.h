#pragma once

#include "common/draw_options.h"

// The program's current draw options, which every frame is drawn with
// unless its drawer chose others (DrawContext). Created on first use, never
// destroyed: global because the View menu, the render tool's options and
// the tests set them for whatever frame comes next.
class DrawState {
 public:
  static DrawState* Instance();

  DrawMode drawMode = DrawMode::Normal;
  Quality quality = Quality::Medium;
  // Leave out what cannot reach a pixel: clay runs that face the culled way
  // and pieces outside the view volume. Off only to compare frames with.
  bool skipHidden = true;
  // The default material; only the ray export reads it.
  const float ambient[4] = {0, 0, 0, 1};
  const float diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
  const float specular[4] = {1, 1, 1, 1};
  const float shininess = 0.5f;

 private:
  DrawState() = default;
};

DrawState* setDrawMode(DrawMode mode);
DrawState* setQuality(Quality quality);
// Slices and stacks (or loops) of every primitive at a quality; a value
// outside the four qualities counts as Medium.
int slicesForQuality(Quality quality);
// Sets polygon mode and shade model from the draw mode of the frame being
// drawn (outside a frame, the program's); nothing restores them. A value
// outside the three modes leaves both as they are.
void applyDrawMode();
