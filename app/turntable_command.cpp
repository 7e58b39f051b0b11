// Animate / Export Turntable: the camera once round the pose as it stands.

#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/modeler_shell.h"
#include "app/render_options.h"
#include "app/save_command.h"
#include "app/work_progress.h"
#include "common/c_locale.h"
#include "common/export_formats.h"
#include "common/file_names.h"
#include "common/turntable.h"
#include "files/export_writers.h"
#include "view/camera.h"
#include "view/modeler_view.h"

namespace {

// A turn of the camera goes into a video or GIF (a web page's camera is its
// viewer's) or PNG frames.
const OutputFormat kTurntableFormats[] = {OutputFormat::Mp4, OutputFormat::WebM,
                                          OutputFormat::Gif};

// The frames of the turn the person asked for; 0 for text that is no
// number of seconds a turn can last.
int framesOfSeconds(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // strtod takes its decimal point from the current locale; under the C locale 2.5 is read whole
  // even where people write a comma.
  ScopedCLocale c;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // Empty or blank text leaves end where it started, so it counts as no number.
  if (end == text) return 0;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Anything but spaces after the number refuses the whole entry: "4 " is taken, "4s" gives 0.
  return *end == '\0' ? turntableFrames(seconds) : 0;
}

}  // namespace

// Fills in the hooks of a SaveCommand and hands it to runSave. The hooks share the local frames by
// reference: ask sets it, replace and write read it, so ask has to run before them, and no hook
// may be called once this method has returned.
void ModelerShell::ExportTurntable(Fl_Widget*, void*) {
  SaveCommand command(meshDirectory);
  command.choose = [this](std::string& chosen, std::string&) {
    static const std::string filter = [] {
      std::string text = "PNG frames (*.png)";
      for (OutputFormat id : kTurntableFormats) {
        const ExportFormat& format = exportFormat(id);
        text += std::string("\t") + format.label + " (*" + format.ending() + ")";
      }
      return text;
    }();
    return chooseAnimationName("Export Turntable As", chooserStart(meshDirectory), filter,
                               "-%04d.png", nullptr, chosen);
  };
  command.format = [](const std::string& chosen, const std::string&, std::string& name) {
    name = chosen;
    const ExportFormat* format = nullptr;
    // The ending of the chosen name decides the format, not the filter that was picked.
    for (OutputFormat id : kTurntableFormats)
      if (exportFormat(id).named(name)) format = &exportFormat(id);
    // A turn needs many PNG files, so turn-%04d.png is taken while a plain turn.png falls through
    // to the alert.
    if (!format && endsWithNoCase(name, ".png") && isFramePattern(name))
      format = &exportFormat(OutputFormat::Png);
    if (!format)
      alertFileFailure(kNothingSaved, name,
                       "not a turntable export name: a video (.mp4, .webm or .gif), or PNG frames named by a pattern with one %d such as "
                           "turn-%04d.png");
    return format;
  };
  int frames = 0;
  command.ask = [&](const ExportFormat&, const std::string& name) {
    const char* seconds = fl_input("Seconds for one turn:", "4");
    if (!seconds) return false;
    frames = framesOfSeconds(seconds);
    if (frames == 0) {
      alertFileFailure(kNothingSaved, name,
                       "one turn lasts a number of seconds from 0.025 to 1000000, not '" +
                           std::string(seconds) + "'");
      return false;
    }
    return mayWriteFrames("Export Turntable", frames);
  };
  command.replace = [&](const ExportFormat& format, const std::string& name) {
    // Counted from 0, the last of 100 frames is number 99.
    return mayReplaceFrames(name, format.id == OutputFormat::Png, frames - 1);
  };
  command.write = [&](const ExportFormat& format, ExportJob& job) {
    // The pose holds; the camera turns and is put back afterwards.
    ModelerCamera& camera = *view->camera;
    const float start = camera.getAzimuth();
    // Each angle is worked out from the fixed start, not from the frame before, so rounding errors
    // do not add up over the turn.
    const auto turn = [&](int frame) { camera.setAzimuth(turntableAzimuth(start, frame, frames)); };
    WriteResult result;
    {
      WorkProgress progress(*this, "Export Turntable", "frame");
      // Marks the view for repainting before step, which may let the toolkit paint it at the
      // current angle. After Cancel step throws WorkCancelled, which ends the writing midway.
      const auto stepped = [&](int done, int) {
        view->redraw();
        progress.step(done, frames);
      };
      try {
        if (format.id == OutputFormat::Png) {
          result = writePngFrames(*view, job.path, frames, savedFrameSamples(), turn, stepped);
        } else {
          job.frames = frames;
          job.poseFrame = turn;
          job.samples = savedFrameSamples();
          job.progress = stepped;
          result = writeExport(format, job);
        }
      } catch (const WorkCancelled&) {
        // Cancel becomes an ordinary result here, so the camera is still put back below and the
        // exception goes no further.
        result = WriteResult::stopped();
      }
    }
    camera.setAzimuth(start);
    view->redraw();
    return result;
  };
  runSave(*this, command);
}

void exportTurntableCallback(Fl_Widget* w, void* d) { shellOfItem(d)->ExportTurntable(w, d); }
