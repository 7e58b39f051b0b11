// The floor under quorin-render's process time: the same off-screen context
// and the same image writer, with nothing drawn but a clear.
//   render_floor WIDTH HEIGHT OUT.png

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/save_image.h"
#include "view/egl_context.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_floor WIDTH HEIGHT OUT.png\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  EglContext context;
  std::string error;
  if (!context.create(width, height, error)) {
    std::fprintf(stderr, "render_floor: %s\n", error.c_str());
    return 1;
  }
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  glReadBuffer(EglContext::drawBuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return saveImage(argv[3], pixels.data(), width, height, ".png", 95) ? 0 : 1;
}
