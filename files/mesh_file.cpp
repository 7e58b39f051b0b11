/*
 * Turns live frames of a view into mesh files by drawing them while a recorder listens. The
 * skeleton and its pieces come from a frame in the rest pose; each further frame gives only the
 * joints' pose, provided its structure still matches that rest recording. A single frame goes out
 * as a GLB or as an OBJ with its material file, while an animation is recorded tick by tick on the
 * skeleton of tick 0 and ends as one GLB. Pieces are simplified once, right after the skeleton is
 * recorded, and saving starts only when the contents are complete in memory.
 */
#include "files/mesh_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>

#include "common/controls.h"
#include "common/tick_run.h"
#include "common/safe_save.h"
#include "common/tick.h"
#include "draw/draw_state.h"
#include "files/frame_capture.h"
#include "files/gltf_encoding.h"
#include "files/mesh_detail.h"
#include "files/obj_encoding.h"
#include "view/camera.h"
#include "view/scene.h"

namespace {

MeshCamera cameraOf(Scene& view) {
  MeshCamera c;
  const ModelerCamera& camera = *view.camera;
  c.eye[0] = camera.eye.x, c.eye[1] = camera.eye.y, c.eye[2] = camera.eye.z;
  c.target[0] = camera.lookAt.x, c.target[1] = camera.lookAt.y, c.target[2] = camera.lookAt.z;
  c.up[0] = camera.up.x, c.up[1] = camera.up.y, c.up[2] = camera.up.z;
  // The cast keeps the fraction, so 800 by 600 gives 1.333, and a height of 0 divides by 1
  // instead.
  c.aspect = static_cast<double>(view.frameWidth()) / (view.frameHeight() > 0 ? view.frameHeight() : 1);
  return c;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One frame of view, drawn synchronously while recorder records it.
void drawRecorded(Scene& view, MeshRecorder& recorder) {
  recorder.clear();
  RecordingScope scope(recorder);
  drawExportFrame(view);
}

// The skeleton's pieces at the file's detail: the drawing quality's, or
// the game level's.
void simplifySkeleton(FigureSkeleton& skeleton, const MeshOptions& options) {
  // This wins over game: with both set, nothing is simplified.
  if (options.everyTriangle) return;
  simplifyPieces(skeleton.pieces, clayPieces(skeleton.pieces, skeleton.rest),
                 DrawState::Instance()->quality, options.game);
}

// The skeleton's pieces moved by their joints into pose, in figure
// coordinates: the frame's own geometry at the file's detail.
std::vector<WorldPiece> posedPieces(const FigureSkeleton& skeleton, const JointPose& pose) {
  const std::vector<Transform> frames = jointFrames(skeleton, pose);
  // A copy, so that the skeleton keeps its own pieces at rest.
  std::vector<WorldPiece> pieces = skeleton.pieces;
  for (WorldPiece& piece : pieces) {
    // Undoes the joint's rest placement, then applies its posed one, so a joint that stands as at
    // rest leaves its pieces where they were. Points and normals are overwritten in place, and the
    // normals must run parallel to the positions.
    const Transform m = frames[piece.group] * rigidInverse(skeleton.joints[piece.group].rest);
    MeshGeometry& g = piece.geometry;
    for (std::size_t i = 0; i + 2 < g.positions.size(); i += 3) {
      m.applyPoint(&g.positions[i], &g.positions[i]);
      m.applyNormal(&g.normals[i], &g.normals[i]);
    }
  }
  return pieces;
}

}  // namespace

std::string mtlPathFor(const std::string& objPath) {
  const std::size_t slash = objPath.find_last_of('/');
  // The ending is looked for in the name alone, so a dot in a folder does not count: "a.b/fig"
  // gives "a.b/fig.mtl".
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = objPath.substr(start);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char& c : name)
    if (std::strchr(" \t\n\v\f\r", c)) c = '_';
  return objPath.substr(0, start) + name + ".mtl";
}

bool recordSkeleton(Scene& view, FigureSkeleton& skeleton, JointPose& pose) {
  if (!view.controls()) return false;
  // The pending poses settle the controls first, so that the rest frame
  // applies none of its own.
  view.applyPendingPoses();
  ControlValues& own = *view.controls();
  ControlTable rest(own);
  view.setRestPose(rest);
  MeshRecorder recorder;
  // The rest frame draws from a table of its own. The view's controls must be back before
  // recordPose below, which records the figure as it stands.
  view.setControls(&rest);
  drawRecorded(view, recorder);
  view.setControls(&own);
  skeleton = buildSkeleton(recorder.recording());
  return recordPose(view, skeleton, pose);
}

bool recordPose(Scene& view, const FigureSkeleton& skeleton, JointPose& pose) {
  MeshRecorder recorder;
  drawRecorded(view, recorder);
  // The pose is read against the rest recording, so a frame of another structure is turned down
  // first and pose stays as it was.
  if (!recorder.recording().sameStructure(skeleton.rest)) return false;
  pose = jointPose(skeleton, recorder.recording());
  return true;
}

namespace {

WriteResult writeMeshFrame(Scene& view, const std::string& path, MeshFormat format,
                           const MeshOptions& options, const char* motion) {
  // Without a motion to name, a change of structure fails with error 0 and no reason.
  const WriteResult changed = motion ? figureChangedDuring(motion) : WriteResult::failed(0);
  // Sets the result's path only when the failing file is not the one asked for, which here means
  // the .mtl.
  const auto fail = [&path](const std::string& file, int error) {
    WriteResult result = WriteResult::failed(error);
    if (file != path) result.path = file;
    return result;
  };
  const auto refuse = [](const std::string& reason) { return WriteResult::failed(0, reason); };

  // Names an OBJ cannot have, before anything is drawn or written
  const std::string mtlPath = mtlPathFor(path);
  if (format == MeshFormat::Obj) {
    if (baseName(path).find_first_of("\n\r") != std::string::npos)
      return refuse("an OBJ file's name may not hold a line break");
    // A path such as "fig.mtl" maps to itself, and the two saves would then replace one another.
    if (sameSaveTarget(path, mtlPath))
      return refuse("its material file '" + mtlPath + "' is the same file");
  }

  if (format == MeshFormat::Glb) {
    FigureSkeleton skeleton;
    JointPose pose;
    if (!recordSkeleton(view, skeleton, pose)) return changed;
    simplifySkeleton(skeleton, options);
    // The camera as the frame drew it, which brings it up to date.
    std::vector<unsigned char> bytes;
    if (!encodeGlb(skeleton, pose, cameraOf(view), bytes, options)) return fail(path, 0);
    return saveFileSafely(path, bytes.data(), bytes.size());
  }

  // Both files written out in full, then committed as one, so that a
  // failure of either (a full disk, most likely on the larger .obj) keeps
  // both old files.
  // The glTF file's pieces in pose, so that the OBJ holds, stands and
  // names them as it does.
  FigureSkeleton skeleton;
  JointPose pose;
  if (!recordSkeleton(view, skeleton, pose)) return changed;
  simplifySkeleton(skeleton, options);
  std::vector<std::string> joints;
  // The encoder needs the joints' names to keep the pieces' names apart from them.
  for (const SkeletonJoint& joint : skeleton.joints) joints.push_back(joint.name);
  std::string obj, mtl;
  // The .obj refers to its material file by base name alone, since both lie in the same folder.
  encodeObj(posedPieces(skeleton, pose), joints, skeleton.ground, baseName(mtlPath), obj, mtl);
  SafeSave mtlSave, objSave;
  // The .obj first: a folder that is missing names the file asked for.
  if (!objSave.open(path)) return fail(path, objSave.error());
  if (!mtlSave.open(mtlPath)) return fail(mtlPath, mtlSave.error());
  for (auto [save, text, file] :
       {std::make_tuple(&mtlSave, &mtl, &mtlPath), std::make_tuple(&objSave, &obj, &path)}) {
    // A short write need not set errno. Clearing it keeps an older value from being taken for this
    // failure, and EIO stands in when none is set, so that the error is not 0. The flush brings
    // out errors in buffered text before anything is committed.
    errno = 0;
    if (std::fwrite(text->data(), 1, text->size(), save->stream()) != text->size() ||
        std::fflush(save->stream()) != 0) {
      const int error = errno ? errno : EIO;
      // Either failure drops both saves, even one already written in full.
      mtlSave.abandon();
      objSave.abandon();
      return fail(*file, error);
    }
  }
  if (!SafeSave::commitBoth(mtlSave, objSave))
    return mtlSave.error() ? fail(mtlPath, mtlSave.error()) : fail(path, objSave.error());
  return WriteResult();
}

}  // namespace

WriteResult figureChangedDuring(const char* motion) {
  return WriteResult::failed(0, std::string("the figure changed its make-up during the ") + motion);
}

WriteResult exportMeshFrame(Scene& view, const std::string& path, MeshFormat format,
                            const MeshOptions& options, const char* motion) {
  try {
    // Recording and encoding allocate by the size of the figure, so memory can run out at any
    // depth below; other exceptions pass through.
    return writeMeshFrame(view, path, format, options, motion);
  } catch (const std::bad_alloc&) {
    return WriteResult::failed(ENOMEM);
  }
}

WriteResult exportWalkCycle(Scene& view, int ticks, const std::string& path,
                            const std::function<void(int, int)>& progress,
                            const MeshOptions& options, const char* motion) {
  return exportTickAnimation(
      view, ticks,
      [&](int k) {
        // Tick 0 is the frame as it stands, so 24 ticks advance the walk 24 times and give 25
        // keys.
        if (k > 0) view.animationTick();
      },
      "walk", path, progress, options, {}, motion);
}

WriteResult exportTickAnimation(Scene& view, int ticks,
                                const std::function<void(int tick)>& poseTick,
                                const char* animationName, const std::string& path,
                                const std::function<void(int, int)>& progress,
                                const MeshOptions& options, const std::vector<int>& keyTicks,
                                const char* motion) {
  // Tells the program's keys from the ticks between them: with keyTicks 0 and 10, tick 5 is still
  // recorded but not marked as a key.
  const auto programKey = [&keyTicks](int tick) {
    return keyTicks.empty() || std::find(keyTicks.begin(), keyTicks.end(), tick) != keyTicks.end();
  };
  try {
    FigureSkeleton skeleton;
    JointPose pose;
    // The scene stands in the first tick's pose.
    JointPose first;
    // Made in tick 0, because the number of joints is known only once the skeleton is recorded.
    std::unique_ptr<SkeletonAnimation> animation;
    TickRun run;
    run.last = std::max(0, ticks);  // tick 0 holds the skeleton
    run.tick = [&](int k) {
      // The controls must be set before the frame is recorded, at tick 0 too, whose pose becomes
      // the first key.
      poseTick(k);
      if (k == 0) {
        if (!recordSkeleton(view, skeleton, pose)) return figureChangedDuring(motion);
        simplifySkeleton(skeleton, options);
        // Kept apart, since pose is overwritten by each later tick.
        first = pose;
        animation = std::make_unique<SkeletonAnimation>(skeleton.joints.size());
        animation->addKey(0, first, programKey(0));
        return WriteResult();
      }
      if (!recordPose(view, skeleton, pose)) return figureChangedDuring(motion);
      animation->addKey(k * kSecondsPerTick, pose, programKey(k));
      return WriteResult();
    };
    // Tick 0, the skeleton's, is not one of the ticks progress counts.
    run.progress = [&](int done, int) {
      // With 24 ticks, a done of 2 is passed on as 1 of 24 and a done of 25 as 24 of 24.
      if (progress && done > 1) progress(done - 1, ticks);
    };
    const WriteResult recorded = runTicks(run);
    // A failed tick ends the export here, before anything is encoded or saved.
    if (!recorded) return recorded;
    std::vector<unsigned char> bytes;
    // Relies on tick 0 having run, which made the animation and filled first.
    if (!encodeAnimatedGlb(skeleton, first, *animation, animationName, cameraOf(view), bytes,
                           options))
      return WriteResult::failed(0);
    return saveFileSafely(path, bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return WriteResult::failed(ENOMEM);
  }
}

std::string animationNameOf(const std::string& animationFile) {
  std::string name = baseName(animationFile);
  const std::size_t dot = name.find_last_of('.');
  // Only the last ending goes: "a.b.anim" gives "a.b", while ".anim" leaves nothing and falls
  // back.
  if (dot != std::string::npos) name.erase(dot);
  return name.empty() ? "animation" : name;
}

std::vector<int> keyTicksOf(const std::vector<int>& milliseconds) {
  std::vector<int> ticks;
  // Keys close together can round to the same tick; the repeat does no harm, as
  // exportTickAnimation only asks whether a tick is in the list.
  for (int ms : milliseconds) ticks.push_back(static_cast<int>(std::lround(ms / 1000.0 / kSecondsPerTick)));
  return ticks;
}
