#pragma once

#include <vector>

// GL errors, read where they can be told apart. GL keeps each error flag
// raised until someone reads it, so code that checks its own calls must not
// read (and so swallow) a flag raised before it by other code.

// Brackets GL calls whose failure the caller handles itself. The flags
// raised before are set aside for takeGlErrors; the ones raised between
// construction and failed() are the caller's, and failed() consumes them.
class OwnGlErrors {
 public:
  OwnGlErrors();
  bool failed();
};

// The errors set aside and the flags raised since, in the order read; both
// are clear afterwards.
std::vector<unsigned> takeGlErrors();

// The end of every frame: takes the frame's errors and, in a build made with
// QUORIN_STOP_ON_GL_ERROR (the test builds), names them on standard error and
// stops; otherwise warns once. A frame that raises a GL error has a fault
// somewhere.
void checkFrameGlErrors();
