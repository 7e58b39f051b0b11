/*
 * Reads a drawn frame back into colour and depth arrays and merges such read-backs into one
 * picture by depth. Parts have to be merged in draw order, because putPartOnto lets the pixel
 * already there win a tie. rgbOf then drops the alpha bytes.
 */
#include "model/frame_parts.h"

#include <GL/gl.h>

FramePixels readFramePixels(int width, int height) {
  FramePixels pixels;
  pixels.width = width;
  pixels.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pixels.rgba.resize(count * 4);
  pixels.depth.resize(count);
  if (count == 0) return pixels;
  GLint drawn = GL_BACK, read = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &drawn);
  glGetIntegerv(GL_READ_BUFFER, &read);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The pixels must come from the buffer that was drawn to, which need not be the current read
  // buffer; that one is put back below.
  glReadBuffer(static_cast<GLenum>(drawn));
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, pixels.depth.data());
  glReadBuffer(static_cast<GLenum>(read));
  glPopClientAttrib();
  return pixels;
}

void putPartOnto(FramePixels& earlier, const FramePixels& part) {
  const std::size_t count = earlier.depth.size();
  // A part of another size is ignored and earlier stays as it was.
  if (part.depth.size() != count || part.rgba.size() != earlier.rgba.size()) return;
  for (std::size_t i = 0; i < count; ++i) {
    if (part.depth[i] >= earlier.depth[i]) continue;
    earlier.depth[i] = part.depth[i];
    for (std::size_t c = 0; c < 4; ++c) earlier.rgba[4 * i + c] = part.rgba[4 * i + c];
  }
}

std::vector<unsigned char> rgbOf(const FramePixels& pixels) {
  const std::size_t count = pixels.depth.size();
  std::vector<unsigned char> rgb(count * 3);
  for (std::size_t i = 0; i < count; ++i)
    for (std::size_t c = 0; c < 3; ++c) rgb[3 * i + c] = pixels.rgba[4 * i + c];
  return rgb;
}
