#include "view/static_layer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>

#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/gl_errors.h"

namespace {

bool hasFramebufferObjects() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 3) return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
}

// The depth format of the framebuffer bound for drawing; a depth blit needs
// the same one on both sides. 0 for one the layer does not copy.
GLenum boundDepthFormat() {
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  if (depth == 24)
    return stencil == 8 ? GL_DEPTH24_STENCIL8 : stencil == 0 ? GL_DEPTH_COMPONENT24 : 0;
  if (stencil != 0) return 0;
  if (depth == 16) return GL_DEPTH_COMPONENT16;
  if (depth == 32) return GL_DEPTH_COMPONENT32;
  return 0;
}

GLuint binding(GLenum which) {
  GLint name = 0;
  glGetIntegerv(which, &name);
  return static_cast<GLuint>(name);
}

}  // namespace

StaticLayer::Key& StaticLayer::Key::add(double value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  bytes_.insert(bytes_.end(), bytes, bytes + sizeof value);
  return *this;
}

StaticLayer::Key& StaticLayer::Key::add(const double* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) add(values[i]);
  return *this;
}

bool StaticLayer::restore(const Key& staticKey, int width, int height) {
  fillPending_ = false;
  // An export must see every draw call, a pick or highlight every piece.
  if (recordingFrame() || activePieceListener()) return false;
  Key key = staticKey;
  key.add(width).add(height).add(binding(GL_DRAW_FRAMEBUFFER_BINDING));
  const bool repeat = key == previous_;
  previous_ = key;
  if (broken_ || width < 1 || height < 1) return false;

  if (holding_ && key == held_) {
    const GLuint target = binding(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLuint read = binding(GL_READ_FRAMEBUFFER_BINDING);
    OwnGlErrors errors;
    // Both copies flip y: the window's rows run the other way in llvmpipe,
    // so a flipped blit is a plain memory copy, and two flips cancel.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    if (errors.failed()) {
      // Nothing was copied; the frame is still cleared, so the caller draws.
      broken_ = true;
      holding_ = false;
      return false;
    }
    ++restores_;
    return true;
  }
  if (repeat) {
    fillPending_ = true;
    pendingWidth_ = width;
    pendingHeight_ = height;
  }
  return false;
}

void StaticLayer::fill() {
  if (!fillPending_) return;
  fillPending_ = false;
  holding_ = false;
  if (!ensureBuffers(pendingWidth_, pendingHeight_)) return;

  const GLuint target = binding(GL_DRAW_FRAMEBUFFER_BINDING);
  const GLuint read = binding(GL_READ_FRAMEBUFFER_BINDING);
  OwnGlErrors errors;
  // Read what was drawn from the buffer it was drawn into.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
  GLint readBuffer = GL_BACK, drawBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  glReadBuffer(static_cast<GLenum>(drawBuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glReadBuffer(static_cast<GLenum>(readBuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  if (errors.failed()) {
    broken_ = true;
    return;
  }
  held_ = previous_;
  holding_ = true;
  ++fills_;
}

bool StaticLayer::ensureBuffers(int width, int height) {
  if (framebuffer_ && width == width_ && height == height_ && colour_ && depth_) return true;
  if (!checked_) {
    checked_ = true;
    if (!hasFramebufferObjects()) broken_ = true;
  }
  if (broken_) return false;
  deleteBuffers();
  const GLenum depthFormat = boundDepthFormat();
  if (depthFormat == 0) {
    broken_ = true;
    return false;
  }

  const GLuint target = binding(GL_DRAW_FRAMEBUFFER_BINDING);
  const GLuint renderbuffer = binding(GL_RENDERBUFFER_BINDING);
  const GLuint texture = binding(GL_TEXTURE_BINDING_2D);
  OwnGlErrors errors;
  glGenFramebuffers(1, &framebuffer_);
  glGenTextures(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  // An unsized format given as BGRA bytes gets Mesa's B8G8R8A8, the layout
  // of its window colour buffers, so both copies are memory
  // copies; a sized RGBA8 buffer is R8G8B8A8 and each copy then runs a
  // shader (at 1920x1080 a third of a walk frame).
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  const GLenum attachment =
      depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  const bool failed = errors.failed();
  if (!complete || failed) {
    deleteBuffers();
    broken_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void StaticLayer::deleteBuffers() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  holding_ = false;
}

void StaticLayer::forget() {
  previous_ = Key();
  held_ = Key();
  holding_ = fillPending_ = broken_ = checked_ = false;
  framebuffer_ = colour_ = depth_ = 0;
}

void StaticLayer::release() {
  deleteBuffers();
  previous_ = Key();
  held_ = Key();
  fillPending_ = false;
}
