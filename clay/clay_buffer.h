#pragma once

#include <vector>

#include "clay/clay.h"

// A clay mesh copied into GL buffer objects, drawn without display lists.
// The copy holds what Clay::draw would send: positions and normals rounded
// to float as GL rounds them, and the vertex colours, which reach the
// front ambient and diffuse material through glColorMaterial. Lives in the
// context it was uploaded in: a new context needs forget() and an upload.
class ClayBuffer {
 public:
  ClayBuffer() = default;
  ~ClayBuffer() = default;  // the buffers belong to the context, not to us
  ClayBuffer(const ClayBuffer&) = delete;
  ClayBuffer& operator=(const ClayBuffer&) = delete;

  // Copies the mesh (computing its normals if it has none) into new
  // buffers in the current context, deleting those of an earlier upload
  // there. Later sculpting needs a new upload.
  void upload(Clay& clay);
  // Deletes the buffers in the current context; upload() is needed again.
  void release();
  // The context of the upload is gone, and its buffers with it: drops
  // their names without deleting anything.
  void forget();
  bool uploaded() const { return vertexBuffer_ != 0; }

  // Draws every strip as Clay::draw does, and leaves the GL state as it
  // found it, materials included. Needs an upload in the current context.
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
  std::vector<Range> ranges_;
};
