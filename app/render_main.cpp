// quorin-render: draws Quorin Modeler's frames without a display, through
// the same application objects, model, view and writers as the program.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/frame_files.h"
#include "app/render_jobs.h"
#include "app/render_options.h"
#include "app/render_progress.h"
#include "common/controls.h"
#include "common/cores.h"
#include "common/file_names.h"
#include "common/pose_keys.h"
#include "common/safe_save.h"
#include "common/tick_run.h"
#include "common/turntable.h"
#include "draw/draw_state.h"
#include "draw/ray_export.h"
#include "files/export_writers.h"
#include "files/animation_file.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "files/position_file.h"
#include "files/position_reader.h"
#include "model/mirror_pose.h"
#include "model/egl_frame_part.h"
#include "model/figure_scene.h"
#include "view/camera.h"
#include "view/egl_context.h"

namespace {

void vcomplain(const char* format, va_list args) {
  char message[1024];
  std::vsnprintf(message, sizeof message, format, args);
  std::fprintf(stderr, "quorin-render: %s\n", message);
}

void complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void complain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vcomplain(format, args);
  va_end(args);
}

// True when result is a file written, else false after saying why it is not:
// the program's reason, else the system's, when there is one.
bool reported(const WriteResult& result, const std::string& path) {
  if (result) return true;
  const std::string reason = result.knownReason();
  complain("cannot write '%s'%s", (result.path.empty() ? path : result.path).c_str(),
           reason.empty() ? "" : (": " + reason).c_str());
  return false;
}

// Draws the current pose into path in format, or for a video format frames
// frames, each posed by pose. False after saying why.
bool writeFrame(Scene& view, const RenderOptions& options, const ExportFormat& format,
                const std::string& path, int frames = 0,
                const std::function<void(int frame)>& pose = {}) {
  ExportJob job{view, path};
  job.quality = options.quality;
  job.samples = options.samples;
  job.ticks = options.frames;
  job.mesh = options.mesh;
  job.frames = frames;
  job.poseFrame = pose;
  // A long walk or a video into one file says how far it has come.
  RenderProgress progress(format.id == OutputFormat::WalkCycle ? job.ticks : std::max(1, frames),
                          "tick", stderr, isatty(STDERR_FILENO) == 1);
  job.progress = [&progress](int done, int) { progress.step(done); };
  const WriteResult result = writeExport(format, job);
  progress.end();
  return reported(result, path);
}

// Frames first, first + step, ... up to last, each posed by pose(frame) and
// written to the output pattern under its own number. 0 when all were
// written, else 1 after saying why.
int writeFrames(Scene& view, const RenderOptions& options, int first, int last, int step,
                const std::function<void(int frame)>& pose) {
  const ExportFormat& format = exportFormat(options.format);
  TickRun run;
  run.first = first;
  run.last = last;
  run.step = step;
  const int count = run.count();
  if (count == 0) {
    complain("shard %d/%d owns no tick of 0 to %d: nothing to write", options.shardIndex,
             options.shardCount, last);
    return 0;
  }
  RenderProgress progress(count, options.animationFile.empty() ? "frame" : "tick", stderr,
                          options.showsProgress && isatty(STDERR_FILENO) == 1);
  std::string folder;
  // Each failure is said as it happens.
  run.tick = [&](int frame) {
    pose(frame);
    const std::string name = frameFileName(options.output, frame);
    if (directoryOf(name) != folder) {
      folder = directoryOf(name);
      if (const int error = makeFolderOf(name)) {
        progress.end();
        complain("cannot make the folder '%s': %s", folder.c_str(), saveErrorText(error).c_str());
        return WriteResult::failed(error);
      }
    }
    if (!writeFrame(view, options, format, name)) {
      progress.end();
      return WriteResult::failed(0);
    }
    return WriteResult();
  };
  run.progress = [&progress](int done, int) { progress.step(done); };
  return runTicks(run) ? 0 : 1;
}

// The ticks of the keys, the keyframes of an animated file.
std::vector<int> keyTicks(const PoseKeys& keys) {
  std::vector<int> times;
  for (const PoseKey& key : keys.keys()) times.push_back(key.milliseconds);
  return keyTicksOf(times);
}

// The keys' ticks from time 0 to keys.lastTick(), or the one instant of
// --time, in the output's format; every tick sets all the controls.
int renderAnimation(Scene& view, ControlValues& controls, const PoseKeys& keys,
                    const RenderOptions& options) {
  const auto poseTick = [&](int tick) {
    applyKeys(keys, tick * kMillisecondsPerTick, view, controls);
  };
  if (options.timeMs) {
    applyKeys(keys, *options.timeMs, view, controls);
    return writeFrame(view, options, exportFormat(options.format), options.output) ? 0 : 1;
  }
  if (options.video)
    return writeFrame(view, options, exportFormat(options.format), options.output,
                      keys.lastTick() + 1, poseTick)
               ? 0
               : 1;
  if (options.animatedGlb) {
    const int ticks = std::max(1, keys.lastTick());
    RenderProgress progress(ticks + 1L, "tick", stderr, isatty(STDERR_FILENO) == 1);
    const WriteResult result = exportTickAnimation(
        view, ticks, poseTick, animationNameOf(options.animationFile).c_str(), options.output,
        [&progress](int done, int) { progress.step(done + 1L); }, options.mesh, keyTicks(keys));
    progress.end();
    return reported(result, options.output) ? 0 : 1;
  }
  return writeFrames(view, options, options.shardIndex, keys.lastTick(), options.shardCount,
                     poseTick);
}

// One turn of the camera round the pose as it stands, into a video or the
// output pattern.
int renderTurntable(Scene& view, const RenderOptions& options) {
  const float start = view.camera->getAzimuth();
  const int frames = options.turntable;
  const auto turn = [&](int frame) {
    view.camera->setAzimuth(turntableAzimuth(start, frame, frames));
  };
  if (options.video)
    return writeFrame(view, options, exportFormat(options.format), options.output, frames, turn)
               ? 0
               : 1;
  return writeFrames(view, options, 0, frames - 1, 1, turn);
}

int renderLoaded(const RenderOptions& options, const PositionFile& pose, const PoseKeys& keys);

int render(const RenderOptions& options) {
  // Read the position file once, before the slow start-up
  PositionFile pose;
  if (!options.positionFile.empty()) {
    std::string text;
    std::string why;
    if (!readPositionFileText(options.positionFile, text, why) ||
        !parsePositionFile(text, ControlIndexCount, pose, &why)) {
      complain("cannot read position file '%s': %s", options.positionFile.c_str(), why.c_str());
      return 1;
    }
  }

  PoseKeys keys;
  if (!options.animationFile.empty()) {
    std::string why;
    if (!readAnimationFile(options.animationFile, keys, why)) {
      complain("cannot read animation file '%s': %s", options.animationFile.c_str(), why.c_str());
      return 1;
    }
    if (keys.empty()) {
      complain("animation file '%s' holds no key", options.animationFile.c_str());
      return 1;
    }
  }

  if (options.jobs != 1) {
    // Before any thread starts: each job is a fork of this process.
    const int frames = keys.empty() ? options.frames : keys.lastTick() + 1;
    const int count =
        std::max(1, std::min(options.jobs == 0 ? usableCores() : options.jobs, frames));
    return runJobs(count, [&](int index) {
      RenderOptions share = options;
      share.jobs = 1;
      share.shardIndex = index;
      share.shardCount = count;
      share.showsProgress = index == 0;
      return renderLoaded(share, pose, keys);
    });
  }
  return renderLoaded(options, pose, keys);
}

int renderLoaded(const RenderOptions& options, const PositionFile& pose, const PoseKeys& keys) {
  // The program's figure and control values, with no window
  ControlTable controls(characterControls(), ControlIndexCount);
  // The scene and the context are left to the exit, which follows every
  // return from here (main's, a job's): the system takes back the clay, the
  // contexts and the driver's memory sooner than their destructors would.
  // The clay is sculpted while the context is made.
  FigureScene& view = *new FigureScene(options.width, options.height);
  view.setControls(&controls);
  // A single picture draws once: its lists would never be replayed. (A ray
  // file holds what the lists' replay writes, so it keeps them.)
  const bool drawnOnce = (keys.empty() ? options.frames == 0 && options.turntable == 0
                                       : options.timeMs.has_value()) &&
                         !options.video && options.format != OutputFormat::Ray;
  // Its draw calls are shared with other contexts, made meanwhile.
  if (drawnOnce) {
    const int parts = EglFramePart::partsWorthDrawing();
    std::vector<std::unique_ptr<FramePart>> others;
    for (int part = 1; part < parts; ++part)
      others.push_back(
          std::make_unique<EglFramePart>(view.clay, options.width, options.height, part, parts));
    view.drawNextInParts(std::move(others));
  }

  EglContext& context = *new EglContext;
  std::string error;
  if (!context.create(options.width, options.height, error)) {
    complain("no off-screen OpenGL context: %s", error.c_str());
    return 1;
  }

  // Replay what the program has done before a command can save a frame. Its
  // window first draws the start-up pose at the start-up mode and quality;
  // what lasts of that frame is the model's display lists, compiled with
  // the primitives at that quality, and those are compiled here without
  // drawing it. Then the View menu's choices, then the open command and its
  // redraw, which applies a pending hug or jump pose before the walk moves
  // the limbs.
  view.applyPendingPoses();
  view.prepare(drawnOnce);
  setDrawMode(options.drawMode);
  setQuality(options.detail);
  if (!options.positionFile.empty()) {
    applyPose(pose, view, controls);
    view.applyPendingPoses();
  }
  // Then the command line's own controls, each as a line of a partial
  // position file, and its camera.
  if (!options.settings.empty()) {
    for (const ControlSetting& s : options.settings) controls.set(s.index, s.value);
    settlePoses(view, false);
  }
  if (options.mirror) {
    mirrorPose(controls);
    settlePoses(view, false);
  }
  if (options.camera) {
    const CameraSetting& c = *options.camera;
    view.camera->setElevation(c.elevation);
    view.camera->setAzimuth(c.azimuth);
    view.camera->setDolly(c.dolly);
    view.camera->setLookAt({c.x, c.y, c.z});
  }
  for (int i = 0; i < options.walk; ++i) view.animationTick();
  if (!keys.empty()) return renderAnimation(view, controls, keys, options);
  if (options.turntable > 0) return renderTurntable(view, options);

  const ExportFormat& format = exportFormat(options.format);
  const auto walkFrame = [&](int frame) {
    if (frame > 0) view.animationTick();
  };
  if (options.video)
    return writeFrame(view, options, format, options.output, options.frames, walkFrame) ? 0 : 1;
  if (options.frames == 0) return writeFrame(view, options, format, options.output) ? 0 : 1;
  if (options.walkCycle)
    return writeFrame(view, options, exportFormat(OutputFormat::WalkCycle), options.output) ? 0 : 1;

  // A share of the frames walks through the others without drawing them.
  int walked = 0;
  return writeFrames(view, options, options.shardIndex, options.frames - 1, options.shardCount,
                     [&](int frame) {
                       for (; walked < frame; ++walked) view.animationTick();
                     });
}

int run(int argc, char** argv) {
  RenderOptions options;
  std::string error;
  if (!parseRenderOptions(argc, argv, options, error)) {
    complain("%s", error.c_str());
    return kUsageExitStatus;
  }
  if (options.help) {
    std::fputs(renderUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(renderVersion(), stdout);
    return 0;
  }
  return render(options);
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file size limit a write then fails with EFBIG, which is
  // reported, instead of the signal ending the tool mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupted render leaves no temporary file beside its frames.
  removeSaveTemporariesOnSignals();
  // Said once, not once a frame of a pattern of ray files.
  warnRayExportOnce();
  // An allocation that fails anywhere ends the tool with its message and
  // status 1; the saves under way are abandoned as the stack unwinds, so
  // the old files stay.
  try {
    const int status = run(argc, argv);
    // All it wrote is closed and in place. The GL driver's exit handlers
    // (its threads, LLVM's teardown) take longer than a small picture's
    // frame, and all they would free the system reclaims.
    std::fflush(nullptr);
    std::_Exit(status);
  } catch (const std::bad_alloc&) {
    if (isatty(STDERR_FILENO) == 1) std::fputc('\n', stderr);  // ends a progress line
    complain("out of memory");
    return 1;
  }
}
