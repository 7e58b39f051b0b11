#pragma once

#include <array>
#include <vector>

#include "clay/clay.h"

// A clay mesh copied into GL buffer objects, drawn without display lists.
// The copy holds what Clay::draw would send: positions and normals rounded
// to float as GL rounds them, and the vertex colours, which reach the
// front ambient and diffuse material through glColorMaterial. Lives in the
// context it was uploaded in; a new context needs a new upload.
class ClayBuffer {
 public:
  ClayBuffer() = default;
  ~ClayBuffer() = default;  // the buffers belong to the context, not to us
  ClayBuffer(const ClayBuffer&) = delete;
  ClayBuffer& operator=(const ClayBuffer&) = delete;

  // Copies the mesh (computing its normals if it has none) into new
  // buffers in the current context. Later sculpting needs a new upload.
  void upload(Clay& clay);
  // Deletes the buffers in the current context; upload() is needed again.
  void release();
  bool uploaded() const { return vertexBuffer_ != 0; }

  // Draws every strip as Clay::draw does and leaves the same state behind:
  // the front material is the last vertex's colour, as after the last
  // glMaterialfv of Clay::draw. Needs an upload in the current context.
  void draw() const;

 private:
  struct Range {
    unsigned primitive;
    int count;
    long offset;           // bytes into the index buffer
    unsigned first, last;  // smallest and largest index
  };
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  bool colored_ = false;
  std::array<float, 4> lastColor_{};
  std::vector<Range> ranges_;
};
