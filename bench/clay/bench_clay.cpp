#include "clay/clay.h"
#include "clay/clay_buffer.h"

#include <benchmark/benchmark.h>

// Every pass is one sweep over the flat arrays of the largest mesh the
// character builds; "per_vertex" reports the time per vertex of one pass.
namespace {

constexpr int kSegments = 80;
const float kColor[4] = {0.9f, 0.7f, 0.6f, 1.0f};
const float kPaint[4] = {0.1f, 0.1f, 0.1f, 1.0f};

void countVertices(benchmark::State& state, int vertexCount) {
  state.SetItemsProcessed(state.iterations() * vertexCount);
  state.counters["per_vertex"] = benchmark::Counter(
      vertexCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Build(benchmark::State& state) {
  int vertexCount = 0;
  for (auto _ : state) {
    Clay clay(1.0, kSegments, kColor);
    vertexCount = clay.vertexCount;
    benchmark::DoNotOptimize(clay.vertices.data());
  }
  countVertices(state, vertexCount);
}
BENCHMARK(BM_Build);

// Alternating the sign keeps the mesh near its start over many passes.
void BM_Sculpt(benchmark::State& state) {
  Clay clay(1.0, kSegments, kColor);
  clay.setKernel(static_cast<KernelType>(state.range(0)), 0.4);
  clay.setMoveMode(MoveMode::AwayFromPoint, nullptr);
  double amount = 0.01;
  for (auto _ : state) {
    clay.sculpt(Vec3d{0.3, 0.2, 0.9}, amount);
    amount = -amount;
    benchmark::ClobberMemory();
  }
  countVertices(state, clay.vertexCount);
}
BENCHMARK(BM_Sculpt)->DenseRange(0, 3);  // the four kernels, InverseQuadratic to Uniform

void BM_Paint(benchmark::State& state) {
  Clay clay(1.0, kSegments, kColor);
  clay.setKernel(KernelType::Gaussian, 0.4);
  clay.setPaintColor(kPaint);
  for (auto _ : state) {
    clay.paint(Vec3d{0.3, 0.2, 0.9});
    benchmark::ClobberMemory();
  }
  countVertices(state, clay.vertexCount);
}
BENCHMARK(BM_Paint);

void BM_ComputeNormals(benchmark::State& state) {
  Clay clay(1.0, kSegments, kColor);
  clay.computeNormals();
  for (auto _ : state) {
    clay.computeNormals();
    benchmark::ClobberMemory();
  }
  countVertices(state, clay.vertexCount);
}
BENCHMARK(BM_ComputeNormals);

// The arrays for GL and the runs' cones and spheres, made on a sculpting
// thread for each piece before the first frame.
void BM_Prepare(benchmark::State& state) {
  Clay clay(1.0, kSegments, kColor);
  clay.computeNormals();
  for (auto _ : state) {
    ClayBuffer buffer;
    buffer.prepare(clay);
    benchmark::DoNotOptimize(buffer.runCount());
  }
  countVertices(state, clay.vertexCount);
}
BENCHMARK(BM_Prepare);

}  // namespace
