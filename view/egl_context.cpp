/*
 * Sets up off-screen OpenGL rendering through EGL, with a pbuffer as the framebuffer. Creation
 * runs in a fixed order: display, config, pbuffer, context, then binding to the thread, each step
 * needing the handles from those before it. The handles are kept in members as they are made, so
 * one cleanup routine can undo a setup that stopped halfway, and it also serves destruction and
 * repeated creation.
 */
#include "view/egl_context.h"

// No X11 types through eglplatform.h: the surfaceless platform needs none.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// eglGetError reports the thread's latest EGL call and resets the code, so this has to run right
// after the failing step and before release(), whose own EGL calls would replace the error.
std::string eglFailure(const char* step) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", step,
                static_cast<unsigned>(eglGetError()));
  return text;
}

// A failed query yields 0, which create() reads as "no known limit" for the pbuffer sizes.
EGLint configAttrib(EGLDisplay display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(display, config, attribute, &value);
  return value;
}

// eglChooseConfig sorts deeper colour first (Mesa offers 10-bit configs
// before 8-bit ones), so the exact layout is picked by hand; among equals a
// config without alpha, as the view's RGB mode asks for none.
EGLConfig chooseConfig(EGLDisplay display, EGLint depthBits) {
  // The sizes here are minimums to EGL: a 10-bit colour or 32-bit depth config also meets a
  // request for 8 and 24, hence the exact comparison in the loop.
  const EGLint wanted[] = {EGL_SURFACE_TYPE,
                           EGL_PBUFFER_BIT,
                           EGL_RENDERABLE_TYPE,
                           EGL_OPENGL_BIT,
                           EGL_RED_SIZE,
                           8,
                           EGL_GREEN_SIZE,
                           8,
                           EGL_BLUE_SIZE,
                           8,
                           EGL_DEPTH_SIZE,
                           depthBits,
                           EGL_NONE};
  EGLConfig configs[128];
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, configs, 128, &count)) return nullptr;
  EGLConfig best = nullptr;
  for (EGLint i = 0; i < count; ++i) {
    const EGLConfig c = configs[i];
    if (configAttrib(display, c, EGL_RED_SIZE) != 8 ||
        configAttrib(display, c, EGL_GREEN_SIZE) != 8 ||
        configAttrib(display, c, EGL_BLUE_SIZE) != 8 ||
        configAttrib(display, c, EGL_DEPTH_SIZE) != depthBits ||
        configAttrib(display, c, EGL_STENCIL_SIZE) != 0 ||
        configAttrib(display, c, EGL_SAMPLES) != 0)
      continue;
    if (configAttrib(display, c, EGL_ALPHA_SIZE) == 0) return c;
    // Remembers the first exact match with alpha. Given 10/10/10/2, 8/8/8/8 and 8/8/8/0 in that
    // order, the first is skipped, the second kept here and the third returned.
    if (!best) best = c;
  }
  return best;
}

}  // namespace

EglContext::~EglContext() { release(); }

// Unbinds first, because EGL defers destroying a context or surface that is still current. A
// second call finds no display and does nothing.
void EglContext::release() {
  if (display_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    if (terminates_) eglTerminate(display_);
  }
  // The depth and display-termination settings are left alone, so values set before create()
  // survive its initial release().
  display_ = surface_ = context_ = nullptr;
  width_ = height_ = 0;
}

bool EglContext::create(int width, int height, std::string& error) {
  release();

  // Display on the surfaceless platform
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return false;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "EGL has no eglGetPlatformDisplayEXT";
    return false;
  }
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error = eglFailure("eglGetPlatformDisplayEXT");
    return false;
  }
  if (!eglInitialize(display, nullptr, nullptr)) {
    error = eglFailure("eglInitialize");
    return false;
  }
  // Stored only once initialised: the failures above have nothing to undo, while those below must
  // call release().
  display_ = display;

  // Config and pbuffer
  EGLConfig config = chooseConfig(display, depthBits_);
  if (!config) {
    error = "EGL offers no 8-bit RGB pbuffer config with a " + std::to_string(depthBits_) +
            "-bit depth buffer";
    release();
    return false;
  }
  const EGLint maxWidth = configAttrib(display, config, EGL_MAX_PBUFFER_WIDTH);
  const EGLint maxHeight = configAttrib(display, config, EGL_MAX_PBUFFER_HEIGHT);
  if (width < 1 || height < 1 || (maxWidth > 0 && width > maxWidth) ||
      (maxHeight > 0 && height > maxHeight)) {
    char text[128];
    std::snprintf(text, sizeof text, "size %dx%d is outside the renderer's range 1x1 to %dx%d",
                  width, height, maxWidth, maxHeight);
    error = text;
    release();
    return false;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (surface_ == EGL_NO_SURFACE) {
    error = eglFailure("eglCreatePbufferSurface");
    release();
    return false;
  }

  // Desktop GL without a version or profile request: the compatibility
  // profile, which the fixed-function drawing needs.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = eglFailure("eglBindAPI(EGL_OPENGL_API)");
    release();
    return false;
  }
  context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context_ == EGL_NO_CONTEXT) {
    error = eglFailure("eglCreateContext");
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  if (!makeCurrent()) {
    error = eglFailure("eglMakeCurrent");
    release();
    return false;
  }
  return true;
}

bool EglContext::makeCurrent() {
  return context_ && eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

void EglContext::releaseCurrent() {
  if (display_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The null test matters: with nothing current, eglGetCurrentContext returns a null handle, which
// would equal an empty context_.
bool EglContext::isCurrent() const { return context_ && eglGetCurrentContext() == context_; }

// Asks the context current on this thread, so one must be bound before the call.
unsigned EglContext::drawBuffer() {
  GLint buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  return static_cast<unsigned>(buffer);
}
