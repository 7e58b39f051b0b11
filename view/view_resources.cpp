#include "view/view_resources.h"

#include <GL/gl.h>

#include "draw/draw_state.h"
#include "draw/frame_recorder.h"

void ViewResources::drawListed(int slot, const std::function<void()>& contents) {
  if (activeRecorder()) {
    contents();
    return;
  }
  auto found = lists_.find(slot);
  if (found == lists_.end()) {
    // A ray export's primitives write blocks instead of drawing: compiled
    // now, the list would miss them for good.
    if (recordingFrame()) return;
    found = lists_.emplace(slot, glGenLists(1)).first;
    glNewList(found->second, GL_COMPILE);
    contents();
    glEndList();
  }
  glCallList(found->second);
}

unsigned ViewResources::list(int slot) const {
  const auto found = lists_.find(slot);
  return found == lists_.end() ? 0 : found->second;
}

const ClayBuffer& ViewResources::buffer(Clay& clay) {
  ClayBuffer& buffer = buffers_[&clay];
  if (!buffer.uploaded()) buffer.upload(clay);
  return buffer;
}

void ViewResources::forget() {
  staticLayer.forget();
  primitiveLists.forget();
  lists_.clear();
  buffers_.clear();  // a ClayBuffer deletes nothing when destroyed
}

void ViewResources::release() {
  staticLayer.release();
  primitiveLists.release();
  for (const auto& entry : lists_) glDeleteLists(entry.second, 1);
  lists_.clear();
  for (auto& entry : buffers_) entry.second.release();
  buffers_.clear();
}
