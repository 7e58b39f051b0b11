// Frames a second of the real program during the walk, counted at the
// buffer swap: starts quorin-modeler (or the program named by --program)
// with swap_counter preloaded, picks View/High Quality and Animate/Enable,
// sizes the Model window and counts swaps over a few seconds. Run under Xvfb
// with LP_NUM_THREADS=2 (bench/model/run.sh does).
//   walk_fps [--program PATH] [--seconds S] WIDTHxHEIGHT...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace {

struct Swap {
  long count;
  double time;
};

std::vector<Swap> swaps(const std::string& log) {
  std::vector<Swap> out;
  std::istringstream in(log);
  std::string word;
  Swap s{};
  while (in >> word)
    if (word == "swap" && in >> s.count >> s.time) out.push_back(s);
  return out;
}

// Swaps a second, and the longest gap between two swaps, over [from, to).
void measure(const std::vector<Swap>& all, double from, double to, double& fps, double& worstMs,
             int& overruns) {
  std::vector<Swap> in;
  for (const Swap& s : all)
    if (s.time >= from && s.time < to) in.push_back(s);
  fps = worstMs = 0;
  overruns = 0;
  if (in.size() < 2) return;
  fps = (in.size() - 1) / (in.back().time - in.front().time);
  for (size_t i = 1; i < in.size(); ++i) {
    const double ms = 1000 * (in[i].time - in[i - 1].time);
    worstMs = std::max(worstMs, ms);
    overruns += ms > 37.5;  // a missed tick: the frame took the next one too
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = e2e::modelerPath();
  double seconds = 5;
  std::vector<std::pair<int, int>> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int w = 0, h = 0;
    if (a == "--program" && i + 1 < argc)
      program = argv[++i];
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2)
      sizes.emplace_back(w, h);
  }
  if (sizes.empty()) sizes = {{340, 296}, {1920, 1080}};
  setenv("LD_PRELOAD", SWAP_COUNTER_PATH, 1);
  for (const auto& [w, h] : sizes) {
    e2e::Program app({}, "", program);
    if (!app.started()) {
      std::fprintf(stderr, "walk_fps: %s did not start\n", program.c_str());
      return 1;
    }
    if (!app.menu("View/High Quality") || !app.menu("Animate/Enable")) {
      std::fprintf(stderr, "walk_fps: the View or Animate menu did not open\n");
      return 1;
    }
    // Then the whole view on screen, over the main window.
    const std::string model = std::to_string(app.modelWindow());
    e2e::run("xdotool windowmove " + model + " 0 0 windowsize --sync " + model + " " +
             std::to_string(w) + " " + std::to_string(h));
    e2e::sleepSeconds(2);  // settle: the resize, the first walk frames
    const std::vector<Swap> before = swaps(app.standardError());
    const double from = before.empty() ? 0 : before.back().time;
    e2e::sleepSeconds(seconds);
    double fps = 0, worst = 0;
    int overruns = 0;
    measure(swaps(app.standardError()), from, from + seconds, fps, worst, overruns);
    std::printf(
        "%dx%d walk, High: %5.1f frames/s (timer 40.0), longest gap %5.1f ms, %d missed ticks\n", w,
        h, fps, worst, overruns);
    std::fflush(stdout);
    app.closeWindow(app.mainWindow());
    app.waitExit(10);
  }
  return 0;
}
