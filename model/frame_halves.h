#pragma once

#include <vector>

#include "model/figure_renderer.h"

// A frame's colour (RGBA) and depth (24 bits in an unsigned int, as GL
// returns it), bottom row first.
struct FramePixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  std::vector<unsigned> depth;
};

// Reads both from the current context's drawn buffer.
FramePixels readFramePixels(int width, int height);
// Puts the second half of a frame onto the first (draw/draw_split.h): its
// pixel wherever its depth is strictly less, so that a tie goes to the
// earlier draw call, as the depth test LESS decides it.
void compositeHalves(FramePixels& first, const FramePixels& second);
// The colours alone, RGB, as a read-back of them gives them.
std::vector<unsigned char> rgbOf(const FramePixels& pixels);

// Draws the second half of a frame on a thread of its own into a context of
// its own, while the caller draws the first half.
class FrameSecondHalf {
 public:
  virtual ~FrameSecondHalf() = default;
  // Starts drawing the frame's second half. The clay must be sculpted; the
  // state and deferral are copied before this returns.
  virtual void start(const ControlValues& values, const ModelerCamera& camera,
                     const FigureDrawOptions& options, const ViewResources& resources) = 0;
  // Waits for its pixels; false when the thread could not draw (no context).
  virtual bool finish(FramePixels& pixels) = 0;
};
