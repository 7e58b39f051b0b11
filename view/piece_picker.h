#pragma once

#include <functional>
#include <string>
#include <vector>

// Finds the piece of the figure that a frame shows at one pixel. The frame
// is drawn again, by the same drawing code under the same state, into a
// framebuffer of the view's size with a depth and stencil buffer and no
// colour, clipped to that one pixel; every piece writes its own number into
// the stencil wherever it passes the depth test. The number left at the
// pixel is that of the fragment the frame shows there, in any draw mode.
//
// The framebuffer lives in the view's context, as the view's other caches do.
class PiecePicker {
 public:
  struct Result {
    std::string piece;  // empty: the background
    double depth = 1;   // window depth at the pixel, 0 (near) .. 1 (far)
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // the frame's
    int viewport[4] = {0, 0, 0, 0};
  };

  PiecePicker() = default;
  PiecePicker(const PiecePicker&) = delete;
  PiecePicker& operator=(const PiecePicker&) = delete;

  // Draws the frame with drawFrame (which draws as to the window, into the
  // framebuffer bound for drawing) and reads pixel (x, y) of a width x height
  // view, y counted down from the top. The view's context must be current;
  // its framebuffer bindings are left as they were. False, out untouched,
  // when the context cannot do it (no framebuffer objects, an error) or the
  // pixel lies outside the view.
  bool pick(int x, int y, int width, int height, const std::function<void()>& drawFrame,
            Result& out);

  // The view's context is gone: forget the GL names without deleting them.
  void forget();
  // Deletes the framebuffer; the context it was made in must be current.
  void release();

 private:
  // Makes the framebuffer (again, for a new size) and binds it.
  bool ensureBuffers(int width, int height);

  unsigned framebuffer_ = 0, depthStencil_ = 0;  // a renderbuffer of both
  int width_ = 0, height_ = 0;
  bool broken_ = false;  // an error once: picking is off for this context
};
