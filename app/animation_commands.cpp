// Animate / Open Animation File, Save Animation File and Export Animation.

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cerrno>
#include <string>

#include "app/file_alert.h"
#include "app/frame_files.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/render_options.h"
#include "app/save_command.h"
#include "app/unsaved_work.h"
#include "app/work_progress.h"
#include "common/export_formats.h"
#include "common/export_size.h"
#include "common/file_names.h"
#include "common/safe_save.h"
#include "common/tick_run.h"
#include "files/animation_file.h"
#include "files/export_writers.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "view/modeler_view.h"

bool mayReplaceFrames(const std::string& name, bool pattern, int last) {
  // One question for the frames: the first of them already there, found
  // with one look at the folder.
  if (!pattern) return mayReplace(name);
  const int existing = firstExistingFrame(name, last);
  return existing < 0 || mayReplace(frameFileName(name, existing));
}

bool mayWriteFrames(const char* command, long count) {
  return count <= kLargeExportFrames ||
         fl_choice("%s writes %ld frames, %.0f s of animation. Write them all?", "Cancel",
                   "Write", nullptr, command, count, (count - 1) * kSecondsPerTick) == 1;
}

bool chooseAnimationName(const char* title, const std::string& start, const std::string& filter,
                         const char* first, const char* second, std::string& name) {
  Fl_File_Chooser chooser(start.c_str(), filter.c_str(), Fl_File_Chooser::CREATE, title);
  chooser.show();
  while (chooser.shown()) Fl::wait();
  const char* chosen = chooser.value(1);
  if (!chosen) return false;
  name = chosen;
  // A name typed without an ending gets the chosen filter's.
  if (lacksEnding(name)) {
    const int index = chooser.filter_value();
    name += index == 0                ? std::string(first)
            : index == 1 && second    ? std::string(second)
                                      : std::string(chooser.filter()).substr(1);
  }
  return true;
}

WriteResult writePngFrames(ModelerView& view, const std::string& name, int count, int samples,
                           const std::function<void(int frame)>& pose,
                           const std::function<void(int done, int count)>& progress) {
  // Each frame under a hidden name beside its own; all go in place at the
  // end, so that a failure or Cancel keeps every old frame.
  StagedFrames staged;
  TickRun run;
  run.last = count - 1;
  run.tick = [&](int frame) {
    pose(frame);
    const std::string target = frameFileName(name, frame);
    ExportJob job{view, staged.stage(target)};
    WriteResult written = job.path.empty() ? WriteResult::failed(errno) : WriteResult();
    if (written) {
      job.samples = samples;
      written = writeExport(exportFormat(OutputFormat::Png), job);
    }
    if (!written) written.path = target;
    return written;
  };
  run.progress = progress;
  const WriteResult frames = runTicks(run);
  if (!frames) return frames;
  return staged.commit();
}

void ModelerShell::OpenAnimationFile(Fl_Widget*, void*) {
  if (!SettleUnsaved(UnsavedMoment::OpeningAnimation)) return;
  const char* chosen =
      fl_file_chooser("Open Animation File", "*.anim", chooserStart(animationDirectory).c_str(), 0);
  if (!chosen) return;
  const std::string name = chosen;
  animationDirectory = directoryOf(name);
  PoseKeys keys;
  std::string reason;
  if (!readAnimationFile(name, keys, reason)) {
    std::fprintf(stderr, "Error: couldn't read animation file %s: %s\n", name.c_str(),
                 reason.c_str());
    alertFileFailure("Error opening file.", name, reason);
    return;
  }
  ModelerApplication* app = &application;
  app->ReplaceKeys(keys);
  app->MarkKeysSaved();
  animationName = animationNameOf(name);
}

void ModelerShell::SaveAnimationFile(Fl_Widget*, void*) { SaveKeys(); }

bool ModelerShell::SaveKeys() {
  const char* chosen =
      fl_file_chooser("Save Animation File", "*.anim", chooserStart(animationDirectory).c_str(), 0);
  if (!chosen) return false;
  std::string name = chosen;
  if (lacksEnding(name)) name += ".anim";
  animationDirectory = directoryOf(name);
  if (!mayReplace(name)) return false;
  ModelerApplication* app = &application;
  const WriteResult saved = saveAnimationFile(name, app->Keys());
  if (!saved) {
    alertFileFailure(saved.alert, name, saved.reason());
    return false;
  }
  app->MarkKeysSaved();
  animationName = animationNameOf(name);
  return true;
}

namespace {

// True, after an alert, when there is no key to export.
bool refusedWithoutKeys(const PoseKeys& keys) {
  if (!keys.empty()) return false;
  fileAlert((std::string(kNothingSaved) +
             "\nThere is nothing to export: the animation has no keys (Animate / Add Key).")
                .c_str());
  return true;
}

}  // namespace

void ModelerShell::ExportAnimation(Fl_Widget*, void*) {
  ModelerApplication* app = &application;
  // Said before a name is asked for, which would be asked in vain.
  if (refusedWithoutKeys(app->Keys())) return;
  SaveCommand command(meshDirectory);
  command.choose = [this](std::string& chosen, std::string&) {
    static const std::string filter =
        "glTF binary (*.glb)\tPNG frames (*.png)\t" + chooserFilter(ExportCommand::Animation);
    return chooseAnimationName("Export Animation As", chooserStart(meshDirectory), filter, ".glb",
                               "-%04d.png", chosen);
  };
  // The animation's own name: a .glb, PNG frames or a video or web page.
  command.format = [](const std::string& chosen, const std::string&, std::string& name) {
    name = chosen;
    const ExportFormat* format = formatNamed(ExportCommand::Animation, name);
    if (!format && endsWithNoCase(name, ".glb") && name.find('%') == std::string::npos)
      format = &exportFormat(OutputFormat::Glb);
    if (!format && endsWithNoCase(name, ".png") && isFramePattern(name))
      format = &exportFormat(OutputFormat::Png);
    if (!format)
      alertFileFailure(kNothingSaved, name,
                       "not an animation export name: a .glb file, a video or web page (" +
                           endingsText(ExportCommand::Animation) +
                           "), or PNG frames named by a pattern with one %d such as "
                           "frame-%04d.png");
    return format;
  };
  PoseKeys keys;
  int lastTick = 0;
  command.ask = [&](const ExportFormat& format, const std::string&) {
    keys = app->Keys();
    if (refusedWithoutKeys(keys)) return false;
    lastTick = format.id == OutputFormat::Glb ? std::max(1, keys.lastTick()) : keys.lastTick();
    // Work this large is asked for, before the folder is even looked at.
    return mayWriteFrames("Export Animation", lastTick + 1L);
  };
  command.replace = [&](const ExportFormat& format, const std::string& name) {
    return mayReplaceFrames(name, format.id == OutputFormat::Png, lastTick);
  };
  command.write = [&](const ExportFormat& format, ExportJob& job) {
    // Every tick from 0 to the last key, on the view as it is shown; the
    // controls are put back afterwards. The frames go in place together at
    // the end, so that Cancel or a failure keeps every old one.
    const long frameCount = lastTick + 1L;
    WriteResult result;
    // Keyed cameras move the view's camera; it is put back as the controls are.
    const ModelerCamera cameraBefore = *view->camera;
    {
      const SavedPose saved(*app);
      WorkProgress progress(*this, "Export Animation", "tick");
      const auto poseTick = [&](int tick) {
        applyKeys(keys, tick * kMillisecondsPerTick, *view, *app);
      };
      const auto stepped = [&](long done) {
        view->redraw();
        progress.step(done, frameCount);
      };
      try {
        if (format.id == OutputFormat::Glb) {
          std::vector<int> times;
          for (const PoseKey& key : keys.keys()) times.push_back(key.milliseconds);
          result = exportTickAnimation(
              *view, lastTick, poseTick, animationName.c_str(), job.path,
              [&](int done, int) { stepped(done + 1L); }, {}, keyTicksOf(times));
        } else if (format.id == OutputFormat::Png) {
          result = writePngFrames(*view, job.path, frameCount, savedFrameSamples(), poseTick,
                                  [&](int done, int) { stepped(done); });
        } else {
          job.frames = keys.lastTick() + 1;
          job.poseFrame = poseTick;
          job.samples = savedFrameSamples();
          job.progress = [&](int done, int) { stepped(done); };
          result = writeExport(format, job);
        }
      } catch (const WorkCancelled&) {
        result = WriteResult::stopped();
      }
    }
    *view->camera = cameraBefore;
    view->markPosesApplied();
    view->redraw();
    return result;
  };
  runSave(*this, command);
}

void openAnimationFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->OpenAnimationFile(w, d); }
void saveAnimationFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->SaveAnimationFile(w, d); }
void exportAnimationCallback(Fl_Widget* w, void* d) { shellOfItem(d)->ExportAnimation(w, d); }
