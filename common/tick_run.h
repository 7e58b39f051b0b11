#pragma once

#include <functional>

#include "common/write_result.h"

// The one loop of every export that runs through ticks (frame patterns,
// videos, animated files, turntables, in the program and in quorin-render):
// ticks first, first + step, ... up to last, in that order.
struct TickRun {
  int first = 0;
  int last = -1;
  int step = 1;  // at least 1
  // Poses tick t, then draws or records it; a failure ends the run.
  std::function<WriteResult(int tick)> tick;
  // Hears (ticks done, count()) after each tick that succeeded; may be empty.
  // It cancels the run by throwing (the program's Cancel); runTicks lets the
  // exception through, so what the caller holds (staged frames, a temporary
  // file) keeps the old files as they were.
  std::function<void(int done, int count)> progress;

  // The number of ticks the run visits; 0 when first is past last.
  int count() const { return first > last ? 0 : (last - first) / step + 1; }
};

// Runs run's ticks: the first failure, else written.
WriteResult runTicks(const TickRun& run);
