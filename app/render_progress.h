#pragma once

#include <cstdio>

// How far an export of several frames has come, on a stream (standard
// error): on a terminal the count first, then one line rewritten as each
// frame is done; off a terminal nothing, unless the work is larger than
// kLargeExportFrames (common/export_size.h), whose count is stated first
// all the same. unit names one frame of the work ("tick", "frame").
class RenderProgress {
 public:
  RenderProgress(long count, const char* unit, std::FILE* stream, bool terminal);
  ~RenderProgress() { end(); }
  RenderProgress(const RenderProgress&) = delete;
  RenderProgress& operator=(const RenderProgress&) = delete;

  // done of count are written.
  void step(long done);
  // Ends the rewritten line, so that a message can follow; step may go on.
  void end();

 private:
  long count_;
  const char* unit_;
  std::FILE* stream_;
  bool terminal_;
  bool midLine_ = false;
};
