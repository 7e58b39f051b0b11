#include "model/first_frame_ahead.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <string>

#include "common/controls.h"
#include "common/cores.h"
#include "common/onion_skin.h"
#include "draw/draw_context.h"
#include "model/figure_renderer.h"
#include "model/zemmo_clay.h"
#include "view/egl_context.h"
#include "view/view_resources.h"

FirstFrameInputs::FirstFrameInputs(const ControlValues& values, const ModelerCamera& camera,
                                   int width, int height)
    : values(snapshotOf(values)), camera(camera), width(width), height(height) {
  const FrameContext frame;
  drawMode = frame->drawMode;
  quality = frame->quality;
  skipHidden = frame->skipHidden;
  watched = frame->coarse || frame->recording() || !frame->toGl || frame->pickRegion ||
            frame->pieceListener;
}

bool FirstFrameInputs::sameFrameAs(const FirstFrameInputs& other) const {
  // The camera's eye and up follow from the rest; a drag's state draws nothing.
  const auto sameCamera = [](const ModelerCamera& a, const ModelerCamera& b) {
    return a.elevation == b.elevation && a.azimuth == b.azimuth && a.dolly == b.dolly &&
           a.twist == b.twist && a.lookAt.x == b.lookAt.x && a.lookAt.y == b.lookAt.y &&
           a.lookAt.z == b.lookAt.z;
  };
  return !watched && !other.watched && values == other.values && sameCamera(camera, other.camera) &&
         width == other.width && height == other.height && drawMode == other.drawMode &&
         quality == other.quality && skipHidden == other.skipHidden;
}

namespace {

// What else decides the pixels: the renderer, and the colour, depth and
// sample layout of the current context's framebuffer.
std::string renderingOf() {
  std::string what;
  for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    what += text ? text : "?";
    what += '\n';
  }
  for (const GLenum bits : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_DEPTH_BITS, GL_SAMPLES}) {
    GLint value = -1;
    glGetIntegerv(bits, &value);
    what += std::to_string(value) + ' ';
  }
  return what;
}

}  // namespace

FirstFrameAhead::FirstFrameAhead(ZemmoClay& clay, const FirstFrameInputs& inputs)
    : clay_(clay), inputs_(inputs), thread_([this] { run(); }) {}

FirstFrameAhead::~FirstFrameAhead() { thread_.join(); }

bool FirstFrameAhead::worthDrawing() { return usableCores() >= 2; }

bool FirstFrameAhead::take(const FirstFrameInputs& now, std::vector<unsigned char>& bgra) {
  std::unique_lock<std::mutex> lock(mutex_);
  doneChanged_.wait(lock, [this] { return done_; });
  if (!drawn_ || !inputs_.sameFrameAs(now) || drawnBy_ != renderingOf()) return false;
  bgra = std::move(bgra_);
  drawn_ = false;
  return true;
}

void FirstFrameAhead::run() {
  std::vector<unsigned char> bgra;
  std::string drawnBy;
  bool drawn = false;
  {
    EglContext context;
    // The display is the process's one: others may still draw through it.
    context.leaveDisplayOpen();
    context.setDepthBits(kDepthBits);
    std::string error;
    if (!inputs_.watched && context.create(inputs_.width, inputs_.height, error)) {
      DrawContext frame(inputs_.drawMode, inputs_.quality);
      frame.skipHidden = inputs_.skipHidden;
      const DrawContextScope scope(frame);
      ViewResources resources;  // this context's alone, left with it
      // As the window's first frame draws: no lists, the clay's arrays
      // copied, so that the window's own uploads still find them, and the
      // copies drawn where they lie.
      resources.deferLists();
      resources.leavePreparedArrays();
      resources.drawClayInPlace();
      FigureRenderer renderer(clay_, resources);
      FigureDrawOptions options;
      options.drawMode = inputs_.drawMode;
      options.quality = inputs_.quality;
      options.width = inputs_.width;
      options.height = inputs_.height;
      ModelerCamera camera = inputs_.camera;
      const SnapshotValues values(inputs_.values);
      renderer.drawFrame(values, camera, options);
      const std::size_t row = 4 * static_cast<std::size_t>(inputs_.width);
      const int height = inputs_.height;
      bgra.resize(row * static_cast<std::size_t>(height));
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadBuffer(static_cast<GLenum>(EglContext::drawBuffer()));
      glReadPixels(0, 0, inputs_.width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
      drawn = glGetError() == GL_NO_ERROR;
      drawnBy = renderingOf();
      // Top row first, the way the window's blit takes them.
      for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(bgra.begin() + static_cast<long>(row) * y,
                         bgra.begin() + static_cast<long>(row) * (y + 1),
                         bgra.begin() + static_cast<long>(row) * (height - 1 - y));
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      bgra_ = std::move(bgra);
      drawnBy_ = std::move(drawnBy);
      drawn_ = drawn;
      done_ = true;
    }
    doneChanged_.notify_all();
  }  // the context goes while the window may already show the frame
}

namespace {

GLuint binding(GLenum which) {
  GLint name = 0;
  glGetIntegerv(which, &name);
  return static_cast<GLuint>(name);
}

}  // namespace

bool putFramePixels(int width, int height, const std::vector<unsigned char>& bgra) {
  const GLuint target = binding(GL_DRAW_FRAMEBUFFER_BINDING);
  const GLuint read = binding(GL_READ_FRAMEBUFFER_BINDING);
  const GLuint texture = binding(GL_TEXTURE_BINDING_2D);
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint framebuffer = 0, colour = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenTextures(1, &colour);
  // As the static layer's: an unsized format given as BGRA bytes has the
  // layout of Mesa's window colour buffers, and a blit that flips y copies
  // the rows as they lie. Both are plain memory copies, no shader compiled.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete)
    glBlitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &colour);
  return complete && glGetError() == GL_NO_ERROR;
}
