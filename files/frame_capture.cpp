/*
 * Draws a view outside the normal redraw and reads its pixels back from the buffer GL has just
 * drawn to.
 */
#include "files/frame_capture.h"

#include <GL/gl.h>

#include "view/modeler_view.h"

void drawExportFrame(ModelerView& view) {
  if (view.shown()) view.make_current();
  view.drawFullDetail();
  if (!view.shown()) {
    // Marked only after the drawing, so drawFullDetail still sees the flags as they were.
    view.valid(1);
    view.context_valid(1);
  }
}

std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height) {
  width = view.w();
  height = view.h();
  drawExportFrame(view);
  GLint buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  return readBackFrame(static_cast<unsigned>(buffer), width, height);
}

std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height) {
  // The cast comes first so that the product is computed in size_t, not int.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  if (pixels.empty()) return pixels;
  glReadBuffer(readBuffer);
  // GL's default alignment of 4 would pad rows: at width 5 a row is 15 bytes but would take 16,
  // running past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
