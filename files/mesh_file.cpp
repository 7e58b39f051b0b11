#include "files/mesh_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "common/safe_save.h"
#include "files/frame_capture.h"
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

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One frame of view, drawn synchronously while recorder records it.
void drawRecorded(ModelerView& view, MeshRecorder& recorder) {
  recorder.clear();
  RecordingScope scope(recorder);
  drawExportFrame(view);
}

}  // namespace

std::string mtlPathFor(const std::string& objPath) {
  const std::size_t slash = objPath.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = objPath.substr(start);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name)
    if (std::strchr(" \t\n\v\f\r", c)) c = '_';
  return objPath.substr(0, start) + name + ".mtl";
}

MeshExportResult exportMeshFrame(ModelerView& view, const std::string& path, MeshFormat format,
                                 MeshExportFailure* failure) {
  MeshExportFailure unused;
  MeshExportFailure& failed = failure ? *failure : unused;
  failed = {path, ""};
  const auto fail = [&failed](const std::string& file, int error) {
    failed = {file, error ? saveErrorText(error) : ""};
    errno = error;
    return MeshExportResult::WriteFailed;
  };
  const auto refuse = [&failed](const std::string& reason) {
    failed.reason = reason;
    errno = 0;
    return MeshExportResult::NameRefused;
  };

  // Names an OBJ cannot have, before anything is drawn or written
  const std::string mtlPath = mtlPathFor(path);
  if (format == MeshFormat::Obj) {
    if (baseName(path).find_first_of("\n\r") != std::string::npos)
      return refuse("an OBJ file's name may not hold a line break");
    if (sameSaveTarget(path, mtlPath))
      return refuse("its material file '" + mtlPath + "' is the same file");
  }

  MeshRecorder recorder;
  drawRecorded(view, recorder);
  const MeshCamera camera = cameraOf(view);

  if (format == MeshFormat::Glb) {
    std::vector<unsigned char> bytes;
    if (!encodeGlb(recorder.recording(), camera, bytes)) return fail(path, 0);
    int error = 0;
    if (!saveFileSafely(path, bytes.data(), bytes.size(), &error)) return fail(path, error);
    return MeshExportResult::Written;
  }

  // Both files written out in full, then committed as one, so that a
  // failure of either (a full disk, most likely on the larger .obj) keeps
  // both old files.
  std::string obj, mtl;
  encodeObj(recorder.recording(), baseName(mtlPath), obj, mtl);
  SafeSave mtlSave, objSave;
  // The .obj first: a folder that is missing names the file asked for.
  if (!objSave.open(path)) return fail(path, objSave.error());
  if (!mtlSave.open(mtlPath)) return fail(mtlPath, mtlSave.error());
  for (auto [save, text, file] :
       {std::make_tuple(&mtlSave, &mtl, &mtlPath), std::make_tuple(&objSave, &obj, &path)}) {
    errno = 0;
    if (std::fwrite(text->data(), 1, text->size(), save->stream()) != text->size() ||
        std::fflush(save->stream()) != 0) {
      const int error = errno ? errno : EIO;
      mtlSave.abandon();
      objSave.abandon();
      return fail(*file, error);
    }
  }
  if (!SafeSave::commitBoth(mtlSave, objSave))
    return mtlSave.error() ? fail(mtlPath, mtlSave.error()) : fail(path, objSave.error());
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
