// Whole-process times of quorin-render, beside the floor of a process that
// only makes the same context, clears and writes a PNG of the same size.
// Each iteration starts a process and waits for it (wall time). quorin-render
// needs DISPLAY for the toolkit's font metrics; the floor needs none.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string scratchDir() {
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = "/tmp/quorin-render-bench-XXXXXX";
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  return dir;
}

// Wall time of one run of the command in seconds; negative when it failed.
double runOnce(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void runProcess(benchmark::State& state, const std::vector<std::string>& args, int frames) {
  double total = 0;
  for (auto _ : state) {
    const double seconds = runOnce(args);
    if (seconds < 0) {
      state.SkipWithError("the process failed");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  // The whole process's time shared out over its frames, start-up included.
  if (frames > 1) {
    state.counters["ms_per_frame"] =
        benchmark::Counter(1000.0 * total / frames, benchmark::Counter::kAvgIterations);
  }
}

void BM_RenderPng(benchmark::State& state) {
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  runProcess(state, {QUORIN_RENDER_PATH, "--size", size, "-o", scratchDir() + "/frame.png"}, 1);
}

void BM_FloorPng(benchmark::State& state) {
  runProcess(state,
             {RENDER_FLOOR_PATH, std::to_string(state.range(0)), std::to_string(state.range(1)),
              scratchDir() + "/floor.png"},
             1);
}

// The whole cycle: frames after 1 to 124 ticks, one PNG each.
void BM_RenderWalkCycle(benchmark::State& state) {
  runProcess(
      state,
      {QUORIN_RENDER_PATH, "--walk", "1", "--frames", "124", "-o", scratchDir() + "/walk-%03d.png"},
      124);
}

}  // namespace

BENCHMARK(BM_RenderPng)
    ->Args({340, 296})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_FloorPng)
    ->Args({340, 296})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_RenderWalkCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);
