#include "files/mesh_file.h"

#include <cerrno>
#include <cstdio>

#include "common/safe_save.h"
#include "files/gltf_encoding.h"
#include "files/obj_encoding.h"
#include "view/modeler_view.h"

namespace {

bool saveAll(const std::string& path, const std::vector<unsigned char>& bytes) {
  int error = 0;
  if (saveFileSafely(path, bytes.data(), bytes.size(), &error)) return true;
  errno = error;
  return false;
}

MeshCamera cameraOf(ModelerView& view) {
  MeshCamera c;
  const ModelerCamera& camera = *view.camera;
  c.eye[0] = camera.eye.x, c.eye[1] = camera.eye.y, c.eye[2] = camera.eye.z;
  c.target[0] = camera.lookAt.x, c.target[1] = camera.lookAt.y, c.target[2] = camera.lookAt.z;
  c.up[0] = camera.up.x, c.up[1] = camera.up.y, c.up[2] = camera.up.z;
  c.aspect = static_cast<double>(view.w()) / (view.h() > 0 ? view.h() : 1);
  return c;
}

// One frame of view, drawn synchronously while recorder records it.
void drawRecorded(ModelerView& view, MeshRecorder& recorder) {
  recorder.clear();
  if (view.shown()) view.make_current();
  RecordingScope scope(recorder);
  view.draw();
}

}  // namespace

std::string mtlPathFor(const std::string& objPath) {
  const std::size_t slash = objPath.find_last_of('/');
  const std::size_t dot = objPath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return objPath + ".mtl";
  return objPath.substr(0, dot) + ".mtl";
}

MeshExportResult exportMeshFrame(ModelerView& view, const std::string& path, MeshFormat format) {
  MeshRecorder recorder;
  drawRecorded(view, recorder);
  const MeshCamera camera = cameraOf(view);

  if (format == MeshFormat::Glb) {
    std::vector<unsigned char> bytes;
    if (!encodeGlb(recorder.recording(), camera, bytes)) {
      errno = 0;
      return MeshExportResult::WriteFailed;
    }
    return saveAll(path, bytes) ? MeshExportResult::Written : MeshExportResult::WriteFailed;
  }

  // Both files are written out in full before either replaces an old one,
  // so a failure (a full disk, most likely on the larger .obj) keeps both.
  const std::string mtlPath = mtlPathFor(path);
  const std::size_t slash = mtlPath.find_last_of('/');
  std::string obj, mtl;
  encodeObj(recorder.recording(), slash == std::string::npos ? mtlPath : mtlPath.substr(slash + 1),
            obj, mtl);
  SafeSave mtlSave, objSave;
  auto fail = [](SafeSave& save) {
    errno = save.error() ? save.error() : errno;
    return MeshExportResult::WriteFailed;
  };
  if (!mtlSave.open(mtlPath)) return fail(mtlSave);
  if (!objSave.open(path)) return fail(objSave);
  for (auto [save, text] :
       {std::pair<SafeSave*, const std::string*>{&mtlSave, &mtl}, {&objSave, &obj}}) {
    errno = 0;
    if (std::fwrite(text->data(), 1, text->size(), save->stream()) != text->size() ||
        std::fflush(save->stream()) != 0) {
      const int error = errno;
      mtlSave.abandon();
      objSave.abandon();
      errno = error;
      return MeshExportResult::WriteFailed;
    }
  }
  if (!mtlSave.commit()) return fail(mtlSave);
  if (!objSave.commit()) return fail(objSave);
  return MeshExportResult::Written;
}

MeshExportResult exportWalkCycle(ModelerView& view, int ticks, const std::string& path) {
  return exportTickAnimation(
      view, ticks, [&](int k) { if (k > 0) view.animationTick(); }, "walk", path);
}

MeshExportResult exportTickAnimation(ModelerView& view, int ticks,
                                     const std::function<void(int tick)>& poseTick,
                                     const char* animationName, const std::string& path) {
  std::vector<FigureRecording> frames;
  frames.reserve(static_cast<std::size_t>(ticks) + 1);
  MeshRecorder recorder;
  for (int k = 0; k <= ticks; ++k) {
    poseTick(k);
    drawRecorded(view, recorder);
    frames.push_back(recorder.recording());
    if (!frames.back().sameStructure(frames.front())) return MeshExportResult::ShapeChanged;
  }
  std::vector<unsigned char> bytes;
  if (!encodeAnimatedGlb(frames, kSecondsPerTick, cameraOf(view), bytes, animationName)) {
    errno = 0;
    return MeshExportResult::WriteFailed;
  }
  return saveAll(path, bytes) ? MeshExportResult::Written : MeshExportResult::WriteFailed;
}
