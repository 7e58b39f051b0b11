/*
 * Holds the program's draw options and turns them into slice counts and GL state. A DrawContext
 * copies the options when it is made, so the setters reach contexts made afterwards and not one
 * already current.
 */
#include "draw/draw_state.h"

#include <GL/gl.h>

#include "draw/draw_context.h"

DrawState* DrawState::Instance() {
  static DrawState* instance = new DrawState();
  return instance;
}

DrawState* setDrawMode(DrawMode mode) {
  DrawState* state = DrawState::Instance();
  state->drawMode = mode;
  return state;
}

DrawState* setQuality(Quality quality) {
  DrawState* state = DrawState::Instance();
  state->quality = quality;
  return state;
}

int slicesForQuality(Quality quality) {
  static const int kSlices[] = {32, 20, 12, 8};  // High, Medium, Low, Poor
  const int index = static_cast<int>(quality);
  // Tested before the table is indexed, so a value cast from outside the enum cannot read past its
  // end: 7 gives 20 slices.
  if (index < 0 || index > 3) return kSlices[static_cast<int>(Quality::Medium)];
  return kSlices[index];
}

void applyDrawMode() {
  switch (frameDrawMode()) {
    case DrawMode::Normal:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_SMOOTH);
      break;
    case DrawMode::Wireframe:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glShadeModel(GL_FLAT);
      break;
    case DrawMode::FlatShaded:
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glShadeModel(GL_FLAT);
      break;
  }
}
