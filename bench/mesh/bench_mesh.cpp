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

void exportOnce(benchmark::State& state, MeshFormat format, const char* name) {
  Bench& b = bench();
  const std::string path = b.dir + "/" + name;
  for (auto _ : state)
    if (exportMeshFrame(*b.view, path, format) != MeshExportResult::Written)
      state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  if (format == MeshFormat::Obj) state.counters["mtl_bytes"] = fileSize(mtlPathFor(path));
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
  state.counters["ticks"] = kWalkCycleTicks + 1;
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWalkCycle)->Unit(benchmark::kMillisecond)->Iterations(3);
