#pragma once

#include <cstddef>
#include <map>

#include "draw/draw_context.h"

// The only GLU primitives of the figure. Both draw in the frame's context
// (DrawContext), or with the program's options outside a frame: they apply
// its draw mode first and give the call to its recorders, one of which may
// stand in for the drawing (the ray file writes an object instead).

// A sphere centred at the modelview origin.
void renderSphere(double radius);
// A capped cylinder or cone along +z from z = 0 (baseRadius) to z = height
// (topRadius); a cap is drawn only for a radius strictly above zero. In
// Normal mode the side has one stack and the caps one loop: the same
// surfaces with far fewer triangles (the normals do not vary along a stack
// or a loop). Flat and Wireframe show the stacks, so they keep them.
void renderCylinder(double height, double baseRadius, double topRadius);

// Display lists of the primitives' GLU calls, one per distinct call (shape,
// radii, height, slices, stacks), in the GL context of their owner, a view.
// They are used only while a PrimitiveListScope installs them, never while
// another display list is being compiled (a list compiled then would call
// one that the size limit may delete) nor while an export records the frame.
class PrimitiveLists {
 public:
  // Every Height change makes new limb lengths; past this many lists all are
  // deleted and compiled afresh.
  static constexpr std::size_t kLimit = 256;

  PrimitiveLists() = default;
  PrimitiveLists(const PrimitiveLists&) = delete;
  PrimitiveLists& operator=(const PrimitiveLists&) = delete;

  // The owner's context is gone: forget the list names without deleting.
  void forget() { lists_.clear(); }
  // Deletes every list; the owner's context must be current.
  void release();
  std::size_t size() const { return lists_.size(); }

  struct Call {
    double values[6];  // shape, then the GLU arguments; compared bit for bit
    bool operator<(const Call& other) const;
  };
  // The list of call, compiled by the caller when fresh is set.
  unsigned listFor(const Call& call, bool& fresh);

 private:
  std::map<Call, unsigned> lists_;
};

// Installs lists for the primitives drawn in the frame's context during its
// lifetime; null for none.
class PrimitiveListScope {
 public:
  explicit PrimitiveListScope(PrimitiveLists* lists);
  ~PrimitiveListScope();
  PrimitiveListScope(const PrimitiveListScope&) = delete;
  PrimitiveListScope& operator=(const PrimitiveListScope&) = delete;

 private:
  FrameContext frame_;
  PrimitiveLists* previous_;
};
