#pragma once

#include <functional>
#include <string>

// Finds the piece of the figure that a frame shows at one pixel. The frame
// is drawn again, by the same drawing code under the same state and into
// the same framebuffer, but clipped to that pixel and without colour; each
// piece runs an occlusion query of its own. The fragment a frame shows at a
// pixel is the last one there to pass the depth test, so the last piece
// whose query counts a sample is the piece the frame shows, in any draw
// mode. (Another framebuffer would not do: Mesa rasterises a window's
// buffer upside down, which moves ties between equal depths.)
class PiecePicker {
 public:
  struct Result {
    std::string piece;  // empty: the background
    double depth = 1;   // window depth at the pixel, 0 (near) .. 1 (far)
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // the frame's
    int viewport[4] = {0, 0, 0, 0};
  };

  // Draws the frame with drawFrame, as into the window, and reads pixel
  // (x, y) of a width x height view, y counted down from the top. The view's
  // context must be current. The colour buffer is left as it was; the depth
  // buffer gets the same depth at that pixel. False, out untouched, when the
  // pixel lies outside the view or GL reports an error.
  static bool pick(int x, int y, int width, int height, const std::function<void()>& drawFrame,
                   Result& out);
};
