#pragma once

// A frame's draw calls split in two at a point the figure marks, each half
// sent by its own thread into its own context. With the depth test LESS,
// depth writes on and no blending, sequential drawing leaves at each pixel
// the earliest fragment of least depth; so taking the second half's pixel
// exactly where its depth is less than the first half's gives the frame
// drawn whole, bit for bit. Each half still makes every state and matrix
// call of the frame: only the draw calls are left out.
enum class DrawHalf { Whole, First, Second };

// Sets the half this thread draws for its lifetime (a frame), then puts back
// what it found.
class DrawHalfScope {
 public:
  explicit DrawHalfScope(DrawHalf half);
  ~DrawHalfScope();
  DrawHalfScope(const DrawHalfScope&) = delete;
  DrawHalfScope& operator=(const DrawHalfScope&) = delete;

 private:
  DrawHalf previousHalf_;
  bool previousPast_;
};

DrawHalf drawHalf();
// The point between the halves, in the frame's order of draw calls.
void markDrawSplit();
// True when the draw call about to be made belongs to the other half.
bool drawCallLeftOut();
