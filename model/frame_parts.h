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
// Puts a part of a frame onto the parts before it (draw/draw_split.h): its
// pixel wherever its depth is strictly less, so that a tie goes to the
// earlier draw call, as the depth test LESS decides it.
void putPartOnto(FramePixels& earlier, const FramePixels& part);
// The colours alone, RGB, as a read-back of them gives them.
std::vector<unsigned char> rgbOf(const FramePixels& pixels);

// Draws a part of a frame (draw/draw_split.h) on a thread of its own into
// a context of its own, while the caller draws the first part.
class FramePart {
 public:
  virtual ~FramePart() = default;
  // Starts drawing its part of the frame. The clay must be sculpted; the
  // state and deferral are copied before this returns.
  virtual void start(const ControlValues& values, const ModelerCamera& camera,
                     const FigureDrawOptions& options, const ViewResources& resources) = 0;
  // Waits for its pixels; false when the thread could not draw (no context).
  virtual bool finish(FramePixels& pixels) = 0;
};
