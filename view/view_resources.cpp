/*
 * Keeps display lists by slot and clay buffers by mesh, each made on first use and found again on
 * later frames. Drawing through a slot either replays its list or runs the contents directly,
 * under the pinned state while lists are deferred. Dropping the GL objects also lifts the deferral
 * and its pinned state.
 */
#include "view/view_resources.h"

#include <GL/gl.h>

#include "draw/draw_context.h"
#include "draw/frame_recorder.h"

void ViewResources::drawListed(int slot, const std::function<void()>& contents) {
  if (recorderSeesGeometry()) {
    contents();
    return;
  }
  if (deferred_ && !lists_.count(slot)) {
    underListState(contents);
    return;
  }
  compileListed(slot, contents);
  // While a ray export records, a slot not compiled earlier is still missing here, so nothing is
  // drawn.
  const auto found = lists_.find(slot);
  if (found != lists_.end()) glCallList(found->second);
}

void ViewResources::compileListed(int slot, const std::function<void()>& contents) {
  // A ray export's primitives write blocks instead of drawing: compiled
  // now, the list would miss them for good.
  if (lists_.count(slot) || recordingFrame()) return;
  const unsigned list = lists_.emplace(slot, glGenLists(1)).first->second;
  // GL_COMPILE records without drawing, which is why drawListed calls the list afterwards.
  glNewList(list, GL_COMPILE);
  underListState(contents);
  glEndList();
}

void ViewResources::deferLists() {
  const FrameContext frame;
  deferred_ = true;
  // The pinned state outlasts endDeferral, so lists compiled later match what was drawn directly
  // before.
  listState_ = ListState{frame->drawMode, frame->quality, frame->coarse};
}

void ViewResources::underListState(const std::function<void()>& contents) const {
  if (!listState_) {
    contents();
    return;
  }
  const FrameContext frame;
  const ListState now{frame->drawMode, frame->quality, frame->coarse};
  const bool skipHidden = frame->skipHidden;
  frame->drawMode = listState_->drawMode;
  frame->quality = listState_->quality;
  frame->coarse = listState_->coarse;
  // A list replays under other matrices, so none leaves anything out.
  frame->skipHidden = false;
  contents();
  frame->drawMode = now.drawMode;
  frame->quality = now.quality;
  frame->coarse = now.coarse;
  frame->skipHidden = skipHidden;
}

unsigned ViewResources::list(int slot) const {
  const auto found = lists_.find(slot);
  return found == lists_.end() ? 0 : found->second;
}

const ClayBuffer& ViewResources::buffer(Clay& clay, ClayBuffer* prepared) {
  Clay* drawn = &clay;
  if (coarseFrame()) {
    auto found = coarser_.find(&clay);
    // A null result is stored too, so a mesh without a coarser one is not tried again each frame.
    if (found == coarser_.end()) found = coarser_.emplace(&clay, coarserClay(clay)).first;
    if (found->second) drawn = found->second.get();
  }
  ClayBuffer& buffer = buffers_[drawn];
  if (!buffer.drawable()) {
    // Prepared arrays belong to the fine mesh, so a coarse one never uses them.
    if (prepared && drawn == &clay && prepared->prepared()) {
      if (leavesPrepared_)
        buffer.copyPrepared(*prepared);
      else
        buffer.takePrepared(*prepared);
    }
    if (inPlace_)
      buffer.useInPlace(*drawn);
    else
      buffer.upload(*drawn);
  }
  return buffer;
}

void ViewResources::forget() {
  staticLayer.forget();
  primitiveLists.forget();
  lists_.clear();
  deferred_ = false;
  listState_.reset();
  buffers_.clear();  // a ClayBuffer deletes nothing when destroyed
}

void ViewResources::release() {
  staticLayer.release();
  primitiveLists.release();
  for (const auto& entry : lists_) glDeleteLists(entry.second, 1);
  lists_.clear();
  deferred_ = false;
  listState_.reset();
  // Clearing the map alone would leave the buffer objects allocated in the context.
  for (auto& entry : buffers_) entry.second.release();
  buffers_.clear();
  coarser_.clear();
}
