/*
 * Draws the view for an export and reads its pixels back through OpenGL. A smoothed frame is
 * several such captures, each with the view shifted by part of a pixel, summed and averaged.
 */
#include "files/frame_capture.h"

#include <GL/gl.h>

#include "view/scene.h"

void drawExportFrame(Scene& view) { view.drawFrameNow(); }

std::vector<unsigned char> captureFrame(Scene& view, int& width, int& height) {
  width = view.frameWidth();
  height = view.frameHeight();
  drawExportFrame(view);
  // Reads the buffer the frame was drawn to; GL_BACK stands if the query sets nothing.
  GLint buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  return readBackFrame(static_cast<unsigned>(buffer), width, height);
}

std::vector<unsigned char> captureSmoothFrame(Scene& view, int samples, int& width,
                                              int& height) {
  if (samples <= 1) return captureFrame(view, width, height);
  const int columns = samples >= 8 ? 4 : 2;
  const int rows = samples / columns;
  std::vector<unsigned> sums;
  // Four columns give the offsets -0.375, -0.125, 0.125 and 0.375.
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      // Sample centres spread evenly over the pixel, about its own centre.
      view.setSampleOffset((column + 0.5) / columns - 0.5, (row + 0.5) / rows - 0.5);
      const std::vector<unsigned char> frame = captureFrame(view, width, height);
      if (sums.empty()) sums.assign(frame.size(), 0);
      for (std::size_t i = 0; i < frame.size() && i < sums.size(); ++i) sums[i] += frame[i];
    }
  // Without this reset later frames would be drawn shifted.
  view.setSampleOffset(0, 0);
  std::vector<unsigned char> pixels(sums.size());
  // Half the divisor rounds to nearest: of 4 samples, a sum of 1018 gives 1020 / 4 = 255.
  const unsigned half = static_cast<unsigned>(samples) / 2;
  for (std::size_t i = 0; i < sums.size(); ++i)
    pixels[i] = static_cast<unsigned char>((sums[i] + half) / static_cast<unsigned>(samples));
  return pixels;
}

std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  if (pixels.empty()) return pixels;
  glReadBuffer(readBuffer);
  // GL's default alignment of 4 would pad a 15-byte row to 16 and overrun the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
