#include "files/frame_capture.h"

#include <GL/gl.h>

#include <cstring>

#include "view/modeler_view.h"

std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height) {
  width = view.w();
  height = view.h();
  view.make_current();
  view.draw();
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

namespace {

// ASCII only: a Turkish locale's tolower would not map 'I' to 'i'.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ending is lower case.
bool endsWithNoCase(const std::string& s, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (asciiLower(s[s.size() - n + i]) != ending[i]) return false;
  return true;
}

}  // namespace

std::string imageExtensionFor(const std::string& name, const std::string& pattern) {
  if (endsWithNoCase(name, ".png")) return ".png";
  if (endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg")) return ".jpg";
  return pattern.size() > 1 ? pattern.substr(1) : "";
}
