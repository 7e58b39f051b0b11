// Time from starting a process to its first buffer swap: the real program
// beside bare_window, which only opens a window and clears it. Each run
// starts the process with swap_counter preloaded and reads its first swap
// line; the median of the runs is printed. Needs $DISPLAY.
//   first_frame [--runs N] PROGRAM PATH [ARGS...]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds from spawn to the first swap; negative when there was none.
double firstSwap(std::vector<char*> argv) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  argv.push_back(nullptr);
  const double start = now();
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  if (!failed) {
    FILE* in = fdopen(out[0], "r");
    char line[256];
    long count = 0;
    double at = 0;
    while (std::fgets(line, sizeof line, in))
      if (std::sscanf(line, "swap %ld %lf", &count, &at) == 2) {
        seconds = at - start;
        break;
      }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::fclose(in);
  } else {
    close(out[0]);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--runs") == 0) {
    runs = std::atoi(argv[2]);
    first = 3;
  }
  if (argc - first < 1) {
    std::fprintf(stderr, "usage: first_frame [--runs N] PROGRAM [ARGS...]\n");
    return 2;
  }
  setenv("LD_PRELOAD", SWAP_COUNTER_PATH, 1);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double t = firstSwap(std::vector<char*>(argv + first, argv + argc));
    if (t < 0) {
      std::fprintf(stderr, "first_frame: %s swapped no buffer\n", argv[first]);
      return 1;
    }
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f\n", 1000 * times[times.size() / 2]);
  return 0;
}
