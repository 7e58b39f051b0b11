#include "common/cores.h"

#include <sched.h>

#include <thread>

int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Under taskset or a container's CPU set, the machine's count overstates.
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}
