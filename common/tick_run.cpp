/*
 * Calls tick for each tick in order, reporting progress after each success and stopping at the
 * first failure.
 */
#include "common/tick_run.h"

WriteResult runTicks(const TickRun& run) {
  const int count = run.count();
  for (int done = 0; done < count;) {
    const WriteResult result = run.tick(run.first + done * run.step);
    if (!result) return result;
    ++done;
    if (run.progress) run.progress(done, count);
  }
  return WriteResult();
}
