// The reach drag's cost: one drag step's solve, within reach and beyond it
// (where the coarse search of the ranges runs), and the drag's start, which
// reads the limb's chain from traces of the figure; beside one trace of the
// figure, the floor of anything that reads the figure's drawing. No display.

#include <benchmark/benchmark.h>

#include "model/limb_reach.h"
#include "model/zemmo_model.h"

namespace {

ZemmoModel& model() {
  static ZemmoModel* m = new ZemmoModel(0, 0, 340, 296, nullptr);
  return *m;
}

FigureRecording trace(const ControlValues& at) { return model().traceFigure(at); }

void BM_TraceFigure(benchmark::State& state) {
  const ControlTable start(characterControls(), ControlIndexCount);
  for (auto _ : state) benchmark::DoNotOptimize(trace(start).nodes.size());
}
BENCHMARK(BM_TraceFigure)->Unit(benchmark::kMicrosecond);

void BM_ReachStart(benchmark::State& state) {
  const ControlTable start(characterControls(), ControlIndexCount);
  for (auto _ : state) {
    LimbReach reach;
    benchmark::DoNotOptimize(reach.build(Limb::LeftArm, trace, start, characterControls()));
  }
}
BENCHMARK(BM_ReachStart)->Unit(benchmark::kMicrosecond);

// Arg: 0 a step within reach (a tenth of a unit), 1 one far beyond it.
void BM_ReachStep(benchmark::State& state) {
  const ControlTable start(characterControls(), ControlIndexCount);
  LimbReach reach;
  reach.build(Limb::LeftArm, trace, start, characterControls());
  double target[3];
  reach.endAt(reach.startValues(), target);
  if (state.range(0) == 0) {
    target[1] += 0.1;
    target[0] += 0.1;
  } else {
    target[0] -= 30;
  }
  for (auto _ : state) benchmark::DoNotOptimize(reach.solve(target, reach.startValues()));
}
BENCHMARK(BM_ReachStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
