/*
 * Records one drawn frame into a ray scene file, turning a failed begin or end into a result that
 * carries errno and a message.
 */
#include "files/ray_frame.h"

#include <cerrno>

#include "draw/ray_export.h"
#include "files/frame_capture.h"
#include "view/scene.h"

namespace {

WriteResult failedWith(const char* alert) {
  WriteResult result = WriteResult::failed(errno);
  result.alert = alert;
  return result;
}

}  // namespace

WriteResult exportRayFrame(Scene& view, const std::string& path) {
  // Cleared so that a failure that sets no errno does not report an older one.
  errno = 0;
  RayRecorder ray;
  if (!ray.beginRayExport(path.c_str())) return failedWith("Error opening file.");
  {
    // Every block is written before the file is closed.
    const RecordingScope recording(ray);
    drawExportFrame(view);
  }
  return ray.endRayExport() ? WriteResult() : failedWith("Error writing file.");
}
