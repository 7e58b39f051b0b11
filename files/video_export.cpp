// The video rows' writers: the job's frames drawn one by one into a video
// or GIF file.

#include <cerrno>

#include "common/tick_run.h"
#include "files/export_writers.h"
#include "files/frame_capture.h"
#include "files/video_file.h"
#include "view/scene.h"

namespace {

// Opens the file, runs one tick per frame and calls finish() only when every tick succeeded. Any
// earlier return destroys the unfinished file, which abandons it.
WriteResult writeVideo(const ExportJob& job, VideoFormat format) {
  const int width = job.view.frameWidth(), height = job.view.frameHeight();
  VideoFile file;
  const auto failure = [&file] { return WriteResult::failed(file.error(), file.reason()); };
  if (!file.open(job.path, format, width, height, job.quality, job.frames)) return failure();
  TickRun run;
  // Ticks count from 0, so 120 frames end at 119; finish() fails unless exactly that many frames
  // were added.
  run.last = job.frames - 1;
  run.tick = [&](int frame) {
    if (job.poseFrame) job.poseFrame(frame);
    int w = 0, h = 0;
    const std::vector<unsigned char> pixels = captureSmoothFrame(job.view, job.samples, w, h);
    // add() reads width * height * 3 bytes as given to open(), so a smaller capture would be read
    // past its end.
    if (w != width || h != height)
      return WriteResult::failed(0, "the view changed its size during the export");
    return file.add(pixels.data()) ? WriteResult() : failure();
  };
  run.progress = job.progress;
  const WriteResult frames = runTicks(run);
  if (!frames) return frames;
  return file.finish() ? WriteResult() : failure();
}

}  // namespace

WriteResult writeMp4(const ExportJob& job) { return writeVideo(job, VideoFormat::Mp4); }
WriteResult writeWebm(const ExportJob& job) { return writeVideo(job, VideoFormat::WebM); }
WriteResult writeGif(const ExportJob& job) { return writeVideo(job, VideoFormat::Gif); }
