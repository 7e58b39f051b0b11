#include "files/mesh_file.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "common/controls.h"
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

// The view's control values, copied.
class ControlSnapshot : public ControlValues {
 public:
  explicit ControlSnapshot(const ControlValues& from) : values_(from.count()) {
    for (int i = 0; i < from.count(); ++i) values_[i] = from.get(i);
  }
  int count() const override { return static_cast<int>(values_.size()); }
  double get(int index) const override { return values_[index]; }
  void set(int index, double value) override { values_[index] = value; }

 private:
  std::vector<double> values_;
};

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

bool recordSkeleton(ModelerView& view, FigureSkeleton& skeleton, JointPose& pose) {
  if (!view.controls()) return false;
  // The pending poses settle the controls first, so that the rest frame
  // applies none of its own.
  view.applyPendingPoses();
  ControlValues& own = *view.controls();
  ControlSnapshot rest(own);
  view.setRestPose(rest);
  MeshRecorder recorder;
  view.setControls(&rest);
  drawRecorded(view, recorder);
  view.setControls(&own);
  skeleton = buildSkeleton(recorder.recording());
  return recordPose(view, skeleton, pose);
}

bool recordPose(ModelerView& view, const FigureSkeleton& skeleton, JointPose& pose) {
  MeshRecorder recorder;
  drawRecorded(view, recorder);
  if (!recorder.recording().sameStructure(skeleton.rest)) return false;
  pose = jointPose(skeleton, recorder.recording());
  return true;
}

namespace {

MeshExportResult writeMeshFrame(ModelerView& view, const std::string& path, MeshFormat format) {
  if (format == MeshFormat::Glb) {
    FigureSkeleton skeleton;
    JointPose pose;
    if (!recordSkeleton(view, skeleton, pose)) return MeshExportResult::ShapeChanged;
    // The camera as the frame drew it, which brings it up to date.
    std::vector<unsigned char> bytes;
    if (!encodeGlb(skeleton, pose, cameraOf(view), bytes)) {
      errno = 0;
      return MeshExportResult::WriteFailed;
    }
    return saveAll(path, bytes) ? MeshExportResult::Written : MeshExportResult::WriteFailed;
  }

  // Both files are written out in full before either replaces an old one,
  // so a failure (a full disk, most likely on the larger .obj) keeps both.
  MeshRecorder recorder;
  drawRecorded(view, recorder);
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

}  // namespace

MeshExportResult exportMeshFrame(ModelerView& view, const std::string& path, MeshFormat format) {
  try {
    return writeMeshFrame(view, path, format);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return MeshExportResult::WriteFailed;
  }
}

MeshExportResult exportWalkCycle(ModelerView& view, int ticks, const std::string& path,
                                 const std::function<void(int, int)>& progress) {
  return exportTickAnimation(
      view, ticks,
      [&](int k) {
        if (k > 0) view.animationTick();
      },
      "walk", path, progress);
}

MeshExportResult exportTickAnimation(ModelerView& view, int ticks,
                                     const std::function<void(int tick)>& poseTick,
                                     const char* animationName, const std::string& path,
                                     const std::function<void(int, int)>& progress) {
  try {
    poseTick(0);
    FigureSkeleton skeleton;
    JointPose pose;
    if (!recordSkeleton(view, skeleton, pose)) return MeshExportResult::ShapeChanged;
    // The scene stands in the first tick's pose.
    const JointPose first = pose;
    SkeletonAnimation animation(skeleton.joints.size());
    animation.addKey(0, first);
    for (int k = 1; k <= ticks; ++k) {
      poseTick(k);
      if (!recordPose(view, skeleton, pose)) return MeshExportResult::ShapeChanged;
      animation.addKey(k * kSecondsPerTick, pose);
      if (progress) progress(k, ticks);
    }
    std::vector<unsigned char> bytes;
    if (!encodeAnimatedGlb(skeleton, first, animation, animationName, cameraOf(view), bytes)) {
      errno = 0;
      return MeshExportResult::WriteFailed;
    }
    return saveAll(path, bytes) ? MeshExportResult::Written : MeshExportResult::WriteFailed;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return MeshExportResult::WriteFailed;
  }
}
