// The video rows' writers: the job's frames drawn one by one into a video
// or GIF file.

#include <cerrno>

#include "files/export_writers.h"
#include "files/frame_capture.h"
#include "files/video_file.h"
#include "view/modeler_view.h"

namespace {

WriteResult writeVideo(const ExportJob& job, VideoFormat format) {
  const int width = job.view.w(), height = job.view.h();
  VideoFile file;
  bool written = file.open(job.path, format, width, height, job.quality, job.frames);
  for (int frame = 0; written && frame < job.frames; ++frame) {
    if (job.poseFrame) job.poseFrame(frame);
    int w = 0, h = 0;
    const std::vector<unsigned char> pixels = captureSmoothFrame(job.view, job.samples, w, h);
    if (w != width || h != height) {
      WriteResult result;
      result.written = false;
      result.why = "the view changed its size during the export";
      return result;
    }
    written = file.add(pixels.data());
    if (job.progress) job.progress(frame + 1, job.frames);
  }
  written = written && file.finish();
  WriteResult result;
  result.written = written;
  if (!written) {
    result.error = file.error();
    result.why = file.reason();
  }
  return result;
}

}  // namespace

WriteResult writeMp4(const ExportJob& job) { return writeVideo(job, VideoFormat::Mp4); }
WriteResult writeWebm(const ExportJob& job) { return writeVideo(job, VideoFormat::WebM); }
WriteResult writeGif(const ExportJob& job) { return writeVideo(job, VideoFormat::Gif); }
