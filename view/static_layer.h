#pragma once

#include <cstddef>
#include <vector>

// The part of a frame that stays put while only some objects move, kept as
// colour and depth in a framebuffer object of the view's context and copied
// back on later frames instead of being drawn again.
//
// A frame asks restore() with the key of its static part. When the layer
// holds that key it copies its pixels into the framebuffer bound for drawing
// and the caller skips the static part. Otherwise the caller draws it
// directly and then calls fill(), which keeps a copy only when the key
// repeats the previous frame's: a frame whose key changes every time (a
// camera drag) pays for no copy.
//
// The layer steps aside (restores nothing, keeps nothing) while an export
// records the frame, when the context lacks framebuffer objects, and for the
// rest of the context's life after any framebuffer error.
class StaticLayer {
 public:
  // Everything the static pixels depend on, compared bit for bit: when in
  // doubt, a value joins the key.
  class Key {
   public:
    Key& add(double value);
    Key& add(const double* values, std::size_t count);
    bool operator==(const Key& other) const { return bytes_ == other.bytes_; }
    bool operator!=(const Key& other) const { return !(*this == other); }

   private:
    std::vector<unsigned char> bytes_;
  };

  StaticLayer() = default;
  StaticLayer(const StaticLayer&) = delete;
  StaticLayer& operator=(const StaticLayer&) = delete;

  // Call before drawing the static part, with the view's size in pixels and
  // the frame cleared. True when the pixels of key are back in the bound
  // framebuffer (colour and depth), whose binding is left as it was.
  bool restore(const Key& key, int width, int height);
  // Call right after drawing the static part directly.
  void fill();

  // The view's context is gone: forget the GL names without deleting them.
  void forget();
  // Deletes the framebuffer and forgets its pixels (the view was resized);
  // the context it was made in must be current.
  void release();

  // For tests and benchmarks: copies made and frames restored so far.
  long fills() const { return fills_; }
  long restores() const { return restores_; }

 private:
  bool ensureBuffers(int width, int height);
  void deleteBuffers();

  Key previous_;  // the key of the last frame that asked
  Key held_;      // the key of the pixels in the framebuffer
  bool holding_ = false;
  bool fillPending_ = false;
  bool broken_ = false;   // no framebuffer objects, or an error: draw directly
  bool checked_ = false;  // support checked in this context
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;  // colour_ a texture, depth_ a renderbuffer
  int width_ = 0, height_ = 0;                         // of the framebuffer
  int pendingWidth_ = 0, pendingHeight_ = 0;
  long fills_ = 0, restores_ = 0;
};
