/*
 * Prints export progress as text: the constructor states the total, and step rewrites one line by
 * starting with a carriage return, with midLine_ recording that its newline is still owed.
 */
#include "app/render_progress.h"

#include "common/export_size.h"

RenderProgress::RenderProgress(long count, const char* unit, std::FILE* stream, bool terminal)
    : count_(count), unit_(unit), stream_(stream), terminal_(terminal) {
  if (count_ > 1 && (terminal_ || count_ > kLargeExportFrames))
    std::fprintf(stream_, "quorin-render: %ld %ss to write\n", count_, unit_);
}

void RenderProgress::step(long done) {
  if (!terminal_ || count_ < 2) return;
  std::fprintf(stream_, "\rquorin-render: %s %ld of %ld", unit_, done, count_);
  midLine_ = true;
  // The destructor's end() then prints nothing, as midLine_ is already false.
  if (done >= count_) end();
}

void RenderProgress::end() {
  if (midLine_) std::fputc('\n', stream_);
  midLine_ = false;
}
