#include "view/piece_picker.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

#include "draw/frame_recorder.h"

namespace {

// Numbers the pieces in the order the frame names them and makes each
// write its number into the stencil; 0 stays the background.
class StencilMarks : public PieceListener {
 public:
  StencilMarks() { piece("figure"); }  // whatever is drawn before the first name
  void piece(const char* name) override {
    std::size_t number = 0;
    while (number < names.size() && names[number] != name) ++number;
    if (number == names.size()) names.emplace_back(name);
    // The stencil holds 255 numbers; the figure names a few dozen pieces.
    if (number + 1 > 255) number = 254;
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(number + 1), 0xff);
  }
  std::vector<std::string> names;  // number n + 1 is names[n]
};

GLuint binding(GLenum which) {
  GLint name = 0;
  glGetIntegerv(which, &name);
  return static_cast<GLuint>(name);
}

bool hasFramebufferObjects() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 3) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
}

}  // namespace

bool PiecePicker::ensureBuffers(int width, int height) {
  if (framebuffer_ != 0 && width == width_ && height == height_) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
  }
  release();
  if (!hasFramebufferObjects()) return false;
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depthStencil_);
  // No colour: the pass writes only depth and stencil.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  width_ = width;
  height_ = height;
  return complete;
}

bool PiecePicker::pick(int x, int y, int width, int height,
                       const std::function<void()>& drawFrame, Result& out) {
  if (broken_ || x < 0 || y < 0 || x >= width || y >= height) return false;
  const GLuint drawBinding = binding(GL_DRAW_FRAMEBUFFER_BINDING);
  const GLuint readBinding = binding(GL_READ_FRAMEBUFFER_BINDING);
  while (glGetError() != GL_NO_ERROR) {
  }
  bool ok = ensureBuffers(width, height);

  // The frame again, clipped to the pixel, each piece stamping its number.
  StencilMarks marks;
  const int row = height - 1 - y;
  GLubyte number = 0;
  float depth = 1;
  if (ok) {
    glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, row, 1, 1);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    {
      const PieceListenerScope scope(marks);
      drawFrame();
    }
    glGetDoublev(GL_PROJECTION_MATRIX, out.projection);
    glGetIntegerv(GL_VIEWPORT, out.viewport);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, row, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &number);
    glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glPopAttrib();
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawBinding);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readBinding);
  if (!ok || glGetError() != GL_NO_ERROR) {
    broken_ = true;
    return false;
  }
  out.piece = number == 0 ? std::string() : marks.names[number - 1u];
  out.depth = depth;
  return true;
}

void PiecePicker::forget() {
  framebuffer_ = depthStencil_ = 0;
  width_ = height_ = 0;
  broken_ = false;
}

void PiecePicker::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (depthStencil_ != 0) glDeleteRenderbuffers(1, &depthStencil_);
  framebuffer_ = depthStencil_ = 0;
  width_ = height_ = 0;
}
