// Mesh export at High quality beside the time of one frame: the static
// figure as glTF binary and as OBJ, the OBJ writer alone, the glTF file at
// every detail level with and without compression or joining, and one walk
// loop as an animated glTF. Sizes and triangles are reported as counters.
// Off screen through EGL; no display.

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "draw/frame_recorder.h"
#include "files/mesh_file.h"
#include "files/obj_encoding.h"
#include "files/mesh_detail.h"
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
    if (!exportMeshFrame(*b.view, path, format)) state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  if (format == MeshFormat::Obj) state.counters["mtl_bytes"] = fileSize(mtlPathFor(path));
  std::remove(path.c_str());
  if (format == MeshFormat::Obj) std::remove(mtlPathFor(path).c_str());
}

void BM_ExportGlb(benchmark::State& state) { exportOnce(state, MeshFormat::Glb, "figure.glb"); }
void BM_ExportObj(benchmark::State& state) { exportOnce(state, MeshFormat::Obj, "figure.obj"); }

// The OBJ writer alone on the pieces of a High frame, every triangle kept
// (arg 0) or as an export keeps them (1): the text the file holds.
void BM_EncodeObj(benchmark::State& state) {
  Bench& b = bench();
  FigureSkeleton skeleton;
  JointPose pose;
  if (!recordSkeleton(*b.view, skeleton, pose)) state.SkipWithError("no skeleton");
  if (state.range(0))
    simplifyPieces(skeleton.pieces, clayPieces(skeleton.pieces, skeleton.rest), Quality::High,
                   false);
  std::vector<std::string> joints;
  for (const SkeletonJoint& joint : skeleton.joints) joints.push_back(joint.name);
  std::string obj, mtl;
  for (auto _ : state) encodeObj(skeleton.pieces, joints, skeleton.ground, "f.mtl", obj, mtl);
  state.counters["MB"] = static_cast<double>(obj.size()) / 1e6;
}

// Triangles a .glb holds: its index accessors' counts over 3.
double glbTriangles(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string glb = bytes.str();
  if (glb.size() < 20) return -1;
  std::uint32_t length = 0;
  std::memcpy(&length, glb.data() + 12, 4);
  const nlohmann::json j = nlohmann::json::parse(glb.substr(20, length), nullptr, false);
  if (j.is_discarded()) return -1;
  double triangles = 0;
  for (const auto& mesh : j["meshes"])
    for (const auto& p : mesh["primitives"])
      triangles += j["accessors"][p["indices"].get<std::size_t>()]["count"].get<double>() / 3;
  return triangles;
}

// A still at detail arg 0 (High, Medium, Low, Poor, 4: game) shaped by arg 1
// (0 as is, 1 compressed, 2 joined, 3 both with the character alone).
void BM_ExportGlbShaped(benchmark::State& state) {
  Bench& b = bench();
  const int detail = static_cast<int>(state.range(0)), shape = static_cast<int>(state.range(1));
  setQuality(detail == 4 ? Quality::Poor : static_cast<Quality>(detail));
  MeshOptions options;
  options.game = detail == 4;
  options.compress = shape == 1 || shape == 3;
  options.join = shape >= 2;
  options.characterOnly = shape == 3;
  const std::string path = b.dir + "/shaped.glb";
  for (auto _ : state)
    if (!exportMeshFrame(*b.view, path, MeshFormat::Glb, options))
      state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  state.counters["triangles"] = glbTriangles(path);
  std::remove(path.c_str());
  setQuality(Quality::High);
}

void BM_ExportWalkCycle(benchmark::State& state) {
  Bench& b = bench();
  const std::string path = b.dir + "/walk.glb";
  b.view->animationTick();  // onto the walk's own pose
  for (auto _ : state)
    if (!exportWalkCycle(*b.view, kWalkCycleTicks, path)) state.SkipWithError("write failed");
  state.counters["MB"] = fileSize(path) / 1e6;
  state.counters["keys"] = kWalkCycleTicks + 1;
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeObj)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_ExportGlbShaped)
    ->Unit(benchmark::kMillisecond)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Iterations(2);
BENCHMARK(BM_ExportWalkCycle)->Unit(benchmark::kMillisecond)->Iterations(3);
