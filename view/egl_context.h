#pragma once

#include <string>

// An off-screen OpenGL context that needs neither an X server nor a GPU:
// EGL on Mesa's surfaceless platform, a compatibility-profile context (the
// view draws with the fixed-function pipeline) and a pbuffer of a fixed size
// as its framebuffer: 8 bits per colour channel, a depth buffer (24 bits
// unless set), no stencil, no multisampling, the layout of a view window.
class EglContext {
 public:
  EglContext() = default;
  ~EglContext();  // releases the context, the pbuffer and the display
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Creates the display, the context and a width x height pbuffer, and makes
  // them current on this thread. False with a one-line reason in error when
  // any step fails (no EGL, no surfaceless platform, a size beyond the
  // renderer's limit); nothing stays allocated then.
  bool create(int width, int height, std::string& error);
  bool makeCurrent();
  // Before create: leaves the display initialised when this context goes,
  // for another context of the process that may still use it (a display is
  // one per process, and terminating it ends every context's use of it).
  void leaveDisplayOpen() { terminates_ = false; }
  // Before create: the depth buffer's bits, 24 unless set (Mesa offers 16,
  // 24 and 32). A frame meant for a window takes the window's depth, since
  // ties between fragments are ties at that precision only.
  void setDepthBits(int bits) { depthBits_ = bits; }
  // This thread keeps no context current; makeCurrent takes it up again,
  // on any thread.
  void releaseCurrent();
  bool isCurrent() const;

  int width() const { return width_; }
  int height() const { return height_; }

  // The colour buffer that GL draws into on this framebuffer (GL_BACK on
  // Mesa's pbuffers, although they are single-buffered); a read-back must
  // read this one, since the default read buffer may be another.
  static unsigned drawBuffer();

 private:
  void release();

  void* display_ = nullptr;  // EGLDisplay
  void* surface_ = nullptr;  // EGLSurface
  void* context_ = nullptr;  // EGLContext
  int width_ = 0;
  int height_ = 0;
  bool terminates_ = true;
  int depthBits_ = 24;
};
