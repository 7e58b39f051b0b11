#include "files/frame_capture.h"

#include <GL/gl.h>

#include "view/modeler_view.h"

std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height) {
  width = view.w();
  height = view.h();
  view.make_current();
  view.drawFullDetail();
  return readBackFrame(GL_BACK, width, height);
}

std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  if (pixels.empty()) return pixels;
  glReadBuffer(readBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
