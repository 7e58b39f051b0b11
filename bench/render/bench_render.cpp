// Whole-process times of quorin-render, beside the floor of a process that
// only makes the same context, clears and writes a PNG of the same size.
// Each iteration starts a process and waits for it (wall time). Neither
// needs an X display.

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

// Wall time of the commands run side by side, from the first start to the
// last end, in seconds; negative when one failed.
double runTogether(std::vector<std::vector<std::string>> commands) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  bool failed = false;
  for (std::vector<std::string>& args : commands) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      failed = true;
    else
      pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  const auto end = std::chrono::steady_clock::now();
  return failed ? -1 : std::chrono::duration<double>(end - start).count();
}

// Times every iteration's run of the commands side by side; their total
// time, or negative after marking the benchmark failed.
double timeRuns(benchmark::State& state, const std::vector<std::vector<std::string>>& commands) {
  double total = 0;
  for (auto _ : state) {
    const double seconds = runTogether(commands);
    if (seconds < 0) {
      state.SkipWithError("a process failed");
      return -1;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return total;
}

void runProcess(benchmark::State& state, const std::vector<std::string>& args, int frames) {
  const double total = timeRuns(state, {args});
  if (total < 0) return;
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

// One PNG and its floor in turns, each iteration both: the ratio of their
// times holds while the machine's load drifts, which a run of each apart
// does not. The time reported is the PNG's.
void BM_RenderPngOverFloor(benchmark::State& state) {
  const std::string width = std::to_string(state.range(0)), height = std::to_string(state.range(1));
  const std::vector<std::string> render = {QUORIN_RENDER_PATH, "--size", width + "x" + height, "-o",
                                           scratchDir() + "/frame.png"};
  const std::vector<std::string> floor = {RENDER_FLOOR_PATH, width, height,
                                          scratchDir() + "/floor.png"};
  double rendered = 0, floored = 0;
  for (auto _ : state) {
    const double floorSeconds = runTogether({floor});
    const double renderSeconds = runTogether({render});
    if (floorSeconds < 0 || renderSeconds < 0) {
      state.SkipWithError("a process failed");
      return;
    }
    state.SetIterationTime(renderSeconds);
    rendered += renderSeconds;
    floored += floorSeconds;
  }
  if (floored > 0) {
    state.counters["floor_ms"] =
        benchmark::Counter(1000.0 * floored, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = rendered / floored;
  }
}

// The whole cycle: frames after 1 to 124 ticks, one PNG each.
void BM_RenderWalkCycle(benchmark::State& state) {
  runProcess(
      state,
      {QUORIN_RENDER_PATH, "--walk", "1", "--frames", "124", "-o", scratchDir() + "/walk-%03d.png"},
      124);
}

// A 10 s animation: keys at 0, 5 (smooth) and 10 s that swing the arms and
// legs and walk the figure aside; 401 ticks, 0 to 400.
std::string tenSecondAnimation() {
  const std::string path = scratchDir() + "/ten.anim";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return path;
  const double startup[17] = {0, 0, 0, 3, 0.5, 0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0};
  std::fputs("QUORIN-ANIMATION 1\n", file);
  const struct {
    const char* line;
    double lift;
  } keys[] = {{"key 0.000 linear", 0}, {"key 5.000 smooth", 80}, {"key 10.000 linear", 20}};
  for (const auto& key : keys) {
    std::fprintf(file, "%s\n", key.line);
    for (int i = 0; i < 17; ++i) {
      double v = startup[i];
      if (i == 5 || i == 8 || i == 11) v += key.lift;
      if (i == 0) v = key.lift / 40;
      std::fprintf(file, "%d %f\n", i, v);
    }
  }
  std::fclose(file);
  return path;
}

constexpr int kTenSecondTicks = 401;

// Every tick of the animation as PNG frames: one process, or range(2)
// shards side by side.
void BM_RenderAnimation(benchmark::State& state) {
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  const int shards = static_cast<int>(state.range(2));
  const std::string anim = tenSecondAnimation();
  std::vector<std::vector<std::string>> commands;
  for (int i = 0; i < shards; ++i) {
    commands.push_back({QUORIN_RENDER_PATH, anim, "--size", size, "-o",
                        scratchDir() + "/tick-%04d.png"});
    if (shards > 1)
      commands.back().insert(commands.back().end(),
                             {"--shard", std::to_string(i) + "/" + std::to_string(shards)});
  }
  const double total = timeRuns(state, commands);
  if (total < 0) return;
  state.counters["ticks_per_s"] = benchmark::Counter(
      kTenSecondTicks * static_cast<double>(state.iterations()) / total);
  state.counters["ms_per_tick"] =
      benchmark::Counter(1000.0 * total / kTenSecondTicks, benchmark::Counter::kAvgIterations);
}

// The same ticks through --jobs range(2): the tool forks its own processes.
void BM_RenderAnimationJobs(benchmark::State& state) {
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  const double total =
      timeRuns(state, {{QUORIN_RENDER_PATH, tenSecondAnimation(), "--size", size, "--jobs",
                        std::to_string(state.range(2)), "-o", scratchDir() + "/job-%04d.png"}});
  if (total < 0) return;
  state.counters["ticks_per_s"] = benchmark::Counter(
      kTenSecondTicks * static_cast<double>(state.iterations()) / total);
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
BENCHMARK(BM_RenderPngOverFloor)
    ->Args({340, 296})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4);
BENCHMARK(BM_RenderWalkCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);
// 340x296 and 1920x1080, one process and four shards; beside BM_RenderPng's
// single frame at the same sizes.
BENCHMARK(BM_RenderAnimation)
    ->ArgNames({"w", "h", "shards"})
    ->Args({340, 296, 1})
    ->Args({340, 296, 4})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// One job against four, alternating, so that a change in the machine's load
// shows in both; run it under taskset on four free cores.
BENCHMARK(BM_RenderAnimationJobs)
    ->ArgNames({"w", "h", "jobs"})
    ->Args({340, 296, 1})
    ->Args({340, 296, 4})
    ->Args({340, 296, 1})
    ->Args({340, 296, 4})
    ->Args({340, 296, 1})
    ->Args({340, 296, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
