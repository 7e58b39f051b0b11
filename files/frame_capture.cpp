#include "files/frame_capture.h"

#include <GL/gl.h>

#include <cctype>
#include <cstring>

#include "view/modeler_view.h"

std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height) {
  width = view.w();
  height = view.h();
  view.make_current();
  view.draw();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  if (pixels.empty()) return pixels;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, width);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

namespace {

bool endsWithNoCase(const std::string& s, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != ending[i]) return false;
  return true;
}

}  // namespace

std::string imageExtensionFor(const std::string& name, const std::string& pattern) {
  if (endsWithNoCase(name, ".png")) return ".png";
  if (endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg")) return ".jpg";
  return pattern.size() > 1 ? pattern.substr(1) : "";
}
