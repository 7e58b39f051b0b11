// Mesh export at High quality beside the time of one frame: the static
// figure as glTF binary and as OBJ, and one walk loop as an animated glTF.
// Sizes are reported as counters. Off screen through EGL; no display.

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "draw/frame_recorder.h"
#include "files/mesh_file.h"
#include "model/zemmo_model.h"
#include "view/egl_context.h"

namespace {

struct Bench {
  EglContext context;
  ControlTable controls{characterControls(), ControlIndexCount};
  std::unique_ptr<ModelerView> view;
  std::string dir;
};

Bench& bench() {
  static Bench* b = [] {
    auto* b = new Bench();
    std::string error;
    if (!b->context.create(340, 296, error)) std::fprintf(stderr, "EGL: %s\n", error.c_str());
    b->view.reset(createModel(0, 0, 340, 296, nullptr));
    b->view->setControls(&b->controls);
    b->view->draw();  // compiles the display lists, as the program's first frame does
    char templ[] = "/tmp/quorin-mesh-bench-XXXXXX";
    b->dir = mkdtemp(templ);
    static const std::string dir = b->dir;
    std::atexit([] { rmdir(dir.c_str()); });  // each benchmark removes its files
    setQuality(Quality::High);
    return b;
  }();
  return *b;
}

double fileSize(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? static_cast<double>(s.st_size) : -1;
}

void BM_Frame(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    b.view->draw();
    glFinish();
  }
}

// The export's own share of drawing: one frame drawn directly (no display
// lists) while a recorder records it, without encoding or writing.
void BM_RecordedFrame(benchmark::State& state) {
  Bench& b = bench();
  MeshRecorder recorder;
  for (auto _ : state) {
    recorder.clear();
    RecordingScope scope(recorder);
    b.view->draw();
    glFinish();
  }
  state.counters["parts"] = static_cast<double>(recorder.recording().parts.size());
}

void exportOnce(benchmark::State& state, MeshFormat format, const char* name) {
  Bench& b = bench();
  const std::string path = b.dir + "/" + name;
  for (auto _ : state)
    if (exportMeshFrame(*b.view, path, format) != MeshExportResult::Written)
      state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  if (format == MeshFormat::Obj) state.counters["mtl_bytes"] = fileSize(mtlPathFor(path));
  std::remove(path.c_str());
  if (format == MeshFormat::Obj) std::remove(mtlPathFor(path).c_str());
}

void BM_ExportGlb(benchmark::State& state) { exportOnce(state, MeshFormat::Glb, "figure.glb"); }
void BM_ExportObj(benchmark::State& state) { exportOnce(state, MeshFormat::Obj, "figure.obj"); }

void BM_ExportWalkCycle(benchmark::State& state) {
  Bench& b = bench();
  const std::string path = b.dir + "/walk.glb";
  b.view->animationTick();  // onto the walk's own pose
  for (auto _ : state)
    if (exportWalkCycle(*b.view, kWalkCycleTicks, path) != MeshExportResult::Written)
      state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  state.counters["keys"] = kWalkCycleTicks + 1;
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWalkCycle)->Unit(benchmark::kMillisecond)->Iterations(3);
