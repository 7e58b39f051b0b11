#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "clay/clay_buffer.h"
#include "common/draw_options.h"
#include "draw/primitives.h"
#include "view/static_layer.h"

class Clay;

// The GL objects a view keeps from one frame to the next: the static layer,
// the primitives' display lists, and the model's own display lists and clay
// buffers. All of them live in the view's GL context. When the view gets a
// new context (a window shown again), forget() drops the names of the old
// one, which went with it; release() deletes everything in the current one.
class ViewResources {
 public:
  ViewResources() = default;
  ViewResources(const ViewResources&) = delete;
  ViewResources& operator=(const ViewResources&) = delete;

  StaticLayer staticLayer;
  PrimitiveLists primitiveLists;

  // Draws contents from the model's display list number slot, compiling the
  // list on first use. No list is compiled while an export records the
  // frame: a mesh export gets contents drawn directly, and a ray export gets
  // what a replay writes into its file, nothing.
  void drawListed(int slot, const std::function<void()>& contents);
  // Compiles that list as drawListed would, without calling it.
  void compileListed(int slot, const std::function<void()>& contents);

  // For a frame drawn once (a one-shot render, the first frame on screen,
  // whose lists can wait until it is shown), compiling lists costs more
  // than it saves. From deferLists until endDeferral, drawListed draws the
  // contents of a list not yet compiled directly, as the list would replay
  // them: under the draw mode, quality and detail in force at deferLists,
  // with nothing hidden left out; the frame's primitives take no lists
  // either. compileListed compiles under that state too.
  void deferLists();
  bool listsDeferred() const { return deferred_; }
  // Clay drawn by these resources is drawn in place (ClayBuffer::
  // useInPlace), for resources that draw one frame and are let go.
  void drawClayInPlace() { inPlace_ = true; }
  // Defers and draws clay as other does, lists under the state it pinned
  // (another context's resources drawing half of the same frame).
  void deferLike(const ViewResources& other) {
    deferred_ = other.deferred_;
    listState_ = other.listState_;
    inPlace_ = other.inPlace_;
  }
  void endDeferral() { deferred_ = false; }
  // Clay arrays prepared ahead are copied for uploads here, not taken: they
  // stay for the context that draws the frames after this one's.
  void leavePreparedArrays() { leavesPrepared_ = true; }
  // The list of slot in the current context; 0 while there is none.
  unsigned list(int slot) const;

  // clay in buffer objects of the current context, uploaded on first use
  // (or in place);
  // in a frame at navigation detail, its coarser mesh (coarserClay), made
  // on first use. Sculpting clay later needs release() (or a new context)
  // to take effect. prepared, when given, holds arrays made ahead for the
  // fine mesh, taken for its upload unless the clay has changed since.
  const ClayBuffer& buffer(Clay& clay, ClayBuffer* prepared = nullptr);

  void forget();
  // The view's context must be current.
  void release();

 private:
  struct ListState {
    DrawMode drawMode;
    Quality quality;
    bool coarse;
  };
  // Draws under the state the model's lists are compiled at, once pinned.
  void underListState(const std::function<void()>& contents) const;

  std::map<int, unsigned> lists_;
  bool deferred_ = false;
  bool leavesPrepared_ = false;
  bool inPlace_ = false;
  std::optional<ListState> listState_;  // pinned by deferLists
  std::map<const Clay*, ClayBuffer> buffers_;
  std::map<const Clay*, std::unique_ptr<Clay>> coarser_;  // by the fine mesh; null if none
};
