// Frames a second of the real program during the walk, counted at the
// buffer swap: starts quorin-modeler (or the program named by --program)
// with swap_counter preloaded, picks View/High Quality and Animate/Enable,
// sizes the Model window and counts swaps over a few seconds. Run under Xvfb
// with LP_NUM_THREADS=2 (bench/model/run.sh does).
// With --drag it orbits instead: the left button held and the pointer moved
// without pause, once with the navigation detail and once with View / Full
// Detail While Moving; the pointer's motions a second are the ceiling.
//   walk_fps [--program PATH] [--seconds S] [--drag] WIDTHxHEIGHT...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Holds the left button on the view and moves the pointer back and forth
// for about seconds; returns the motions sent a second.
double orbit(e2e::WindowId view, int w, int h, double seconds) {
  const int moves = static_cast<int>(seconds / 0.008);
  std::ostringstream cmd;
  cmd << "xdotool mousemove --window " << view << ' ' << w / 2 << ' ' << h / 2
      << " sleep 0.05 mousedown 1";
  for (int i = 0; i < moves; ++i)
    cmd << " mousemove_relative -- " << ((i / 50) % 2 ? -3 : 3) << " 0 sleep 0.008";
  cmd << " mouseup 1";
  const double start = now();
  e2e::run(cmd.str());
  return moves / (now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = e2e::modelerPath();
  double seconds = 5;
  std::vector<std::pair<int, int>> sizes;
  bool drag = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int w = 0, h = 0;
    if (a == "--program" && i + 1 < argc)
      program = argv[++i];
    else if (a == "--drag")
      drag = true;
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2)
      sizes.emplace_back(w, h);
  }
  if (sizes.empty()) sizes = {{340, 296}, {1920, 1080}};
  setenv("LD_PRELOAD", SWAP_COUNTER_PATH, 1);
  for (const auto& [w, h] : sizes)
    for (int fullDetail = 0; fullDetail <= (drag ? 1 : 0); ++fullDetail) {
      e2e::Program app({}, "", program);
      if (!app.started()) {
        std::fprintf(stderr, "walk_fps: %s did not start\n", program.c_str());
        return 1;
      }
      if (!app.menu("View/High Quality") || (!drag && !app.menu("Animate/Enable")) ||
          (fullDetail && !app.menu("View/Full Detail While Moving"))) {
        std::fprintf(stderr, "walk_fps: the View or Animate menu did not open\n");
        return 1;
      }
      // Then the whole view on screen, over the main window.
      const std::string model = std::to_string(app.modelWindow());
      e2e::run("xdotool windowmove " + model + " 0 0 windowsize --sync " + model + " " +
               std::to_string(w) + " " + std::to_string(h));
      e2e::sleepSeconds(2);  // settle: the resize, the first walk frames
      if (drag) {
        // The first half second warms up (the coarser meshes are made on the
        // first drag frame); the last motions may still be queued.
        const double start = now();
        const double motions = orbit(app.modelWindow(), w, h, seconds + 1);
        const double end = now();
        double fps = 0, worst = 0;
        int overruns = 0;
        measure(swaps(app.standardError()), start + 0.5, end - 0.5, fps, worst, overruns);
        std::printf(
            "%dx%d orbit drag, High, %-18s %5.1f frames/s (pointer %5.1f motions/s), longest gap "
            "%5.1f ms\n",
            w, h, fullDetail ? "full detail:" : "navigation detail:", fps, motions, worst);
        std::fflush(stdout);
        app.closeWindow(app.mainWindow());
        app.waitExit(10);
        continue;
      }
      const std::vector<Swap> before = swaps(app.standardError());
      const double from = before.empty() ? 0 : before.back().time;
      e2e::sleepSeconds(seconds);
      double fps = 0, worst = 0;
      int overruns = 0;
      measure(swaps(app.standardError()), from, from + seconds, fps, worst, overruns);
      std::printf(
          "%dx%d walk, High: %5.1f frames/s (timer 40.0), longest gap %5.1f ms, %d missed ticks\n",
          w, h, fps, worst, overruns);
      std::fflush(stdout);
      app.closeWindow(app.mainWindow());
      app.waitExit(10);
    }
  return 0;
}
