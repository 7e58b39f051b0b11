#include "draw/gl_errors.h"

#include <GL/gl.h>

#include <cassert>
#include <cstdio>

namespace {

// Global as GL's error flags are: read destructively from whatever GL
// context is current, the ones read before a caller's own calls are kept
// here for the frame's check.
std::vector<unsigned> gSetAside;

// GL has one flag per kind of error; the bound keeps a context that reports
// an error on every read (a lost one) from holding the loop.
constexpr int kMostFlags = 8;

void readFlags(std::vector<unsigned>& into) {
  for (int i = 0; i < kMostFlags; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    into.push_back(error);
  }
}

}  // namespace

OwnGlErrors::OwnGlErrors() { readFlags(gSetAside); }

bool OwnGlErrors::failed() {
  std::vector<unsigned> own;
  readFlags(own);
  return !own.empty();
}

std::vector<unsigned> takeGlErrors() {
  std::vector<unsigned> errors;
  errors.swap(gSetAside);
  readFlags(errors);
  return errors;
}

void checkFrameGlErrors() {
  const std::vector<unsigned> errors = takeGlErrors();
#ifdef QUORIN_STOP_ON_GL_ERROR
  for (unsigned error : errors) std::fprintf(stderr, "GL error 0x%04x in a frame\n", error);
  assert(errors.empty() && "a GL call of the frame failed");
#else
  // Reported once: a driver that fails a call fails it on every frame.
  static bool reported = false;
  if (!errors.empty() && !reported) {
    reported = true;
    std::fprintf(stderr, "Warning: GL error 0x%04x in a frame; the picture may be wrong.\n",
                 errors.front());
  }
#endif
}
