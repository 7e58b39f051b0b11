// Start-up and frame times of the character. Run under Xvfb with
// LP_NUM_THREADS=2 (bench/model/run.sh does), as a two-core laptop without a
// GPU renders it with Mesa's llvmpipe.

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/model/model_session.h"
#include "common/controls.h"
#include "app/modeler_application.h"
#include "common/onion_skin.h"
#include "draw/draw_state.h"

namespace {

using model_session::Variant;

// Constructing the model sculpts its six clay pieces.
void BM_ConstructModel(benchmark::State& state) {
  for (auto _ : state) {
    ZemmoModel model(0, 0, 340, 296, nullptr);
    benchmark::DoNotOptimize(model.clay.head.vertices.data());
  }
}
BENCHMARK(BM_ConstructModel)->Unit(benchmark::kMillisecond);

// The first frame compiles the head and shoe lists, at 340x296 and the
// start-up quality (Medium).
void BM_FirstFrame(benchmark::State& state) {
  model_session::start();
  model_session::resize(340, 296);
  setQuality(Quality::Medium);
  for (auto _ : state) {
    state.PauseTiming();
    model_session::dropLists();
    state.ResumeTiming();
    model_session::frame();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Args: width, height, quality, variant. Each frame is also a walk tick, as
// while Animate/Enable is on.
void BM_Frame(benchmark::State& state) {
  model_session::start();
  model_session::resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  setQuality(static_cast<Quality>(state.range(2)));
  const auto variant = static_cast<Variant>(state.range(3));
  model_session::useVariant(variant);
  ZemmoModel* model = model_session::start();
  for (auto _ : state) {
    model->animationTick();
    model_session::frame();
  }
  model_session::useVariant(Variant::Full);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Only the base view's clear, projection and lights.
void BM_EmptyFrame(benchmark::State& state) {
  model_session::start();
  model_session::resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) model_session::emptyFrame();
}

void frameArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "quality", "variant"});
  for (int quality : {static_cast<int>(Quality::High), static_cast<int>(Quality::Medium)}) {
    b->Args({340, 296, quality, static_cast<int>(Variant::Full)});
    for (int variant = 0; variant <= static_cast<int>(Variant::HeadWithoutVertexMaterials);
         ++variant)
      b->Args({1920, 1080, quality, variant});
  }
}

BENCHMARK(BM_Frame)->Apply(frameArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyFrame)
    ->Args({340, 296})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One pick (args: width, height, quality, spot): spot 0 at the view's centre,
// on the trunk, spot 1 higher up, on the head and its many clay pieces;
// beside a frame that the camera moved, which draws every piece, and the
// walk's frames (BM_Frame), which keep the body and head.
void BM_Pick(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  ZemmoModel* model = model_session::start();
  model_session::resize(width, height);
  setQuality(static_cast<Quality>(state.range(2)));
  model_session::frame();
  const int x = width / 2, y = state.range(3) == 0 ? height / 2 : height / 8;
  PiecePicker::Result hit;
  for (auto _ : state) {
    if (!model->pickAt(x, y, hit)) state.SkipWithError("the pick failed");
    benchmark::DoNotOptimize(hit.depth);
  }
  if (hit.piece.empty()) state.SkipWithError("the pick found nothing there");
  state.SetLabel(hit.piece);
}

void BM_OrbitFrame(benchmark::State& state) {
  ZemmoModel* model = model_session::start();
  model_session::resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  setQuality(static_cast<Quality>(state.range(2)));
  const float azimuth = model->camera->getAzimuth();
  float turn = 0;
  for (auto _ : state) {
    turn = turn > 0 ? -0.01f : 0.01f;
    model->camera->setAzimuth(azimuth + turn);
    model_session::frame();
  }
  model->camera->setAzimuth(azimuth);
}

void pickArgs(benchmark::internal::Benchmark* b, bool spots) {
  b->ArgNames({"w", "h", "quality", "spot"});
  for (int quality : {static_cast<int>(Quality::High), static_cast<int>(Quality::Medium)})
    for (const auto& size : {std::pair<int, int>{340, 296}, {1920, 1080}})
      for (int spot = 0; spot <= (spots ? 1 : 0); ++spot)
        b->Args({size.first, size.second, quality, spot});
}

BENCHMARK(BM_Pick)
    ->Apply([](benchmark::internal::Benchmark* b) { pickArgs(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrbitFrame)
    ->Apply([](benchmark::internal::Benchmark* b) { pickArgs(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A window frame (the toolkit's flush: draw and swap) at 2 s between two
// keys of differing arms, legs and height (args: width, height, quality,
// onion skin): 0 the frame as without keys' ghosts, 1 with the ghosts of
// both keys.
void BM_OnionSkinFrame(benchmark::State& state) {
  ZemmoModel* model = model_session::start();
  model_session::resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  setQuality(static_cast<Quality>(state.range(2)));
  ModelerApplication& app = *ModelerApplication::Instance();
  PoseKey first, second;
  first.values = snapshotOf(app);
  second = first;
  second.milliseconds = 4000;
  for (int control : {LeftUpperArm, RightLowerArm, LeftUpperLeg, RightUpperLeg})
    second.values[control] += 40;
  second.values[Height] += 1;
  PoseKeys keys;
  keys.assign({first, second});
  app.ReplaceKeys(keys);
  app.SetKeyTime(2000);
  if (state.range(3)) {
    model->onionSkin = [&app] { return onionSkinPoses(app.Keys(), app.KeyTime(), snapshotOf(app)); };
  }
  for (auto _ : state) {
    model->flush();
    glFinish();
  }
  model->onionSkin = nullptr;
  app.ReplaceKeys(PoseKeys());
  app.SetKeyTime(0);
  restoreSnapshot(first.values, app);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnionSkinFrame)
    ->ArgNames({"w", "h", "quality", "onion"})
    ->Args({340, 296, static_cast<int>(Quality::Medium), 0})
    ->Args({340, 296, static_cast<int>(Quality::Medium), 1})
    ->Args({1920, 1080, static_cast<int>(Quality::Medium), 0})
    ->Args({1920, 1080, static_cast<int>(Quality::Medium), 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
