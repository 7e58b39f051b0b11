#pragma once

#include <initializer_list>

// A frame's draw calls split into parts at points the figure marks, each
// part sent by its own thread into its own context. With the depth test
// LESS, depth writes on and no blending, sequential drawing leaves at each
// pixel the earliest fragment of least depth; so putting each part in turn
// onto the ones before it, its pixel taken exactly where its depth is less,
// gives the frame drawn whole, bit for bit. Each part still makes every
// state and matrix call of the frame: only the draw calls are left out.

// Sets the part (0 to parts - 1) this thread draws for its lifetime (a
// frame), then puts back what it found. Outside any, the whole frame.
class DrawPartScope {
 public:
  DrawPartScope(int part, int parts);
  ~DrawPartScope();
  DrawPartScope(const DrawPartScope&) = delete;
  DrawPartScope& operator=(const DrawPartScope&) = delete;

 private:
  int previousPart_, previousParts_, previousReached_;
};

// True while this thread draws a part of the frame only.
bool drawingPart();
// A point between parts, in the frame's order of draw calls, for a frame
// split into any of the part counts given.
void markDrawSplit(std::initializer_list<int> partCounts);
// True when the draw call about to be made belongs to another part.
bool drawCallLeftOut();
