/*
 * Saves the shown frame, poses, meshes and walk cycles to files, and opens pose files. Each save
 * describes itself in a SaveCommand, whose hooks pick the format and fill in or write the
 * ExportJob, and hands it to runSave. Some hooks capture locals by reference, so runSave has to be
 * done with them before the method returns. Opening takes a shorter path: the chosen name goes
 * straight to openPose, and a failure ends in alertFileFailure.
 */
#include "app/modeler_shell.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/file_alert.h"
#include "app/mesh_options_box.h"
#include "app/modeler_application.h"
#include "app/save_command.h"
#include "app/work_progress.h"
#include "common/export_formats.h"
#include "common/file_names.h"
#include "common/safe_save.h"
#include "files/export_writers.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "model/pose.h"
#include "view/modeler_view.h"

// An error of 0 means the system gave no reason, so the caller's own wording stands in.
std::string systemReason(int error, const char* otherwise) {
  return error != 0 ? saveErrorText(error) : otherwise;
}

std::string chooserStart(const std::string& lastDirectory) {
  // The slash at the end makes the chooser list the folder instead of taking its last part for a
  // file name: "/tmp/poses" becomes "/tmp/poses/", while "/" stays as it is.
  if (!lastDirectory.empty()) return lastDirectory == "/" ? "/" : lastDirectory + "/";
  std::vector<char> cwd(4096);
  // getcwd fails when the path does not fit the buffer or the folder has been removed; the
  // relative form still gives the chooser a start.
  if (!getcwd(cwd.data(), cwd.size())) return "./";
  const std::string here = cwd.data();
  return here == "/" ? "/" : here + "/";
}

bool mayReplace(const std::string& path) {
  // A target that is not a regular file is refused by the save itself.
  struct stat s;
  // stat follows links, so a link to a regular file is asked about too; a name that is not there
  // yet needs no question.
  if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return true;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Escape and the close box answer the rightmost button, Return the middle.
  return fl_choice("Replace %s?", "Cancel", "Replace", nullptr, name.c_str()) == 1;
}

const char kNothingSaved[] = "Nothing was saved.";

void alertFileFailure(const char* fixedText, const std::string& path, const std::string& reason) {
  const std::string text = std::string(fixedText) + "\n" + path + ": " + reason;
  fileAlert(text.c_str());
}

// Null, after an alert, when the chosen name fits no format of the command; a null pattern counts
// as an empty one.
const ExportFormat* formatToSaveOrAlert(ExportCommand command, const char* chosen,
                                        const char* pattern, std::string& name) {
  const ExportFormat* format = formatToSave(command, chosen, pattern ? pattern : "", name);
  if (!format)
    alertFileFailure(kNothingSaved, chosen,
                     "this command writes only names ending in " + endingsText(command));
  return format;
}

void ModelerShell::SaveImageFile(Fl_Widget*, void*) {
  SaveCommand command("Save Frame As", imageDirectory, ExportCommand::Image);
  // A new chooser each time, so the filter always starts at "*.png".
  command.own = &imageChooser;
  command.prepare = [this](ExportJob& job) {
    job.pixels = captureSmoothFrame(*view, savedFrameSamples(), job.width, job.height);
  };
  runSave(*this, command);
}

void ModelerShell::SavePositionFile(Fl_Widget*, void*) { SavePose(); }

// True only once the file is written. After Cancel or a failure the pose is not marked as saved,
// so the caller can tell that it is still at stake.
bool ModelerShell::SavePose() {
  SaveCommand command("Save .pos File", positionDirectory, ExportCommand::Position);
  command.showsView = false;
  if (!runSave(*this, command)) return false;
  application.MarkPoseSaved();
  return true;
}

void ModelerShell::OpenPositionFile(Fl_Widget*, void*) {
  const char* chosen =
      fl_file_chooser("Open .pos File", "*.pos", chooserStart(positionDirectory).c_str(), 0);
  if (!chosen) return;
  // Copied at once, since the chooser keeps the text it returns in storage of its own that the
  // next chooser may overwrite.
  const std::string name = chosen;
  // Kept before the file is read, so a file that fails to open still sets where the next chooser
  // starts.
  positionDirectory = directoryOf(name);
  OpenPositionFileNamed(name);
}

void ModelerShell::OpenPositionFileNamed(const std::string& name) {
  ModelerApplication* app = &application;
  std::string reason;
  // An opened pose is the file's, feet and all.
  app->BeginStep(false);
  const bool opened = openPose(name, *view, *app, reason);
  // Ended before the result is looked at, so that a failed read does not leave the step open.
  app->EndStep();
  if (opened) app->MarkPoseSaved();
  if (!opened) {
    std::fprintf(stderr, "Error: couldn't read position file %s: %s\n", name.c_str(),
                 reason.c_str());
    alertFileFailure("Error opening file.", name, reason);
    return;
  }
  view->redraw();
}

void ModelerShell::ExportMeshFile(Fl_Widget*, void*) {
  SaveCommand command("Export Mesh As", meshDirectory, ExportCommand::Mesh);
  command.own = &meshChooser;
  // Set by extra and read by chosen, so the box has to be made before the choice is reported.
  MeshOptionsBox* options = nullptr;
  command.extra = [&] { return options = new MeshOptionsBox(meshOptions); };
  // The shell keeps the options: prepare copies them into this job, and the next export's box is
  // built from them.
  command.chosen = [&] { meshOptions = options->value(); };
  command.prepare = [this](ExportJob& job) { job.mesh = meshOptions; };
  runSave(*this, command);
}

void ModelerShell::ExportWalkCycle(Fl_Widget*, void*) {
  SaveCommand command("Export Walk Cycle As", meshDirectory, ExportCommand::WalkCycle);
  // A tab separates the chooser's filters, so the animation formats follow the walk cycle's own in
  // one list.
  command.filter += "\t" + chooserFilter(ExportCommand::Animation);
  command.format = [](const std::string& chosen, const std::string&, std::string& name) {
    name = chosen;
    const ExportFormat* format = formatNamed(ExportCommand::Animation, name);
    // Animation endings are tried first, on the name just as chosen; only when none fits does the
    // walk cycle's lookup run, which may set name itself.
    if (!format) format = formatToSave(ExportCommand::WalkCycle, chosen, "", name);
    if (!format)
      alertFileFailure(kNothingSaved, chosen,
                       "this command writes only names ending in " +
                           endingsText(ExportCommand::WalkCycle) + ", " +
                           endingsText(ExportCommand::Animation));
    return format;
  };
  // The window is shown once the pose is kept.
  command.showsView = false;
  command.write = [this](const ExportFormat& format, ExportJob& job) {
    // One loop from the walk's own pose (a first tick puts every walking
    // limb on the cycle); the controls are put back afterwards, so the
    // export does not move the figure.
    WriteResult result;
    {
      // Lives only to the end of the inner block, so the controls are back before the last redraw,
      // after a cancel as well.
      const SavedPose saved(application);
      modelWindow->show();
      view->animationTick();
      job.ticks = kWalkCycleTicks;
      // A video holds the loop's frames, the first not repeated at the end.
      job.frames = kWalkCycleTicks;
      job.samples = savedFrameSamples();
      // Frame 0 is the pose left by the tick above, so only later frames advance the walk; a tick
      // at 0 too would start the loop one tick late.
      job.poseFrame = [this](int frame) {
        if (frame > 0) view->animationTick();
      };
      WorkProgress progress(*this, "Export Walk Cycle", "tick");
      job.progress = [&](int done, int ticks) {
        view->redraw();
        // Cancel comes out of this call as WorkCancelled, through writeExport, to the handler
        // below.
        progress.step(done, ticks);
      };
      try {
        result = writeExport(format, job);
      } catch (const WorkCancelled&) {
        // The file is written only once every tick is recorded.
        result = WriteResult::stopped();
      }
    }
    view->redraw();
    return result;
  };
  runSave(*this, command);
}

// The toolkit calls plain functions, so each of these finds its shell through the menu item's data
// and passes the call on.
void exportMeshFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->ExportMeshFile(w, d); }
void exportWalkCycleCallback(Fl_Widget* w, void* d) { shellOfItem(d)->ExportWalkCycle(w, d); }
void saveImageFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->SaveImageFile(w, d); }
void openPositionFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->OpenPositionFile(w, d); }
void savePositionFileCallback(Fl_Widget* w, void* d) { shellOfItem(d)->SavePositionFile(w, d); }
