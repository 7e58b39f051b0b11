#include "files/ray_frame.h"

#include "draw/ray_export.h"
#include "files/frame_capture.h"
#include "view/scene.h"

RayExportResult exportRayFrame(Scene& view, const std::string& path) {
  RayRecorder ray;
  if (!ray.beginRayExport(path.c_str())) return RayExportResult::OpenFailed;
  {
    // Every block is written before the file is closed.
    const RecordingScope recording(ray);
    drawExportFrame(view);
  }
  return ray.endRayExport() ? RayExportResult::Written : RayExportResult::WriteFailed;
}

const char* rayExportFailureText(RayExportResult result) {
  switch (result) {
    case RayExportResult::OpenFailed:
      return "Error opening file.";
    case RayExportResult::WriteFailed:
      return "Error writing file.";
    case RayExportResult::Written:
      break;
  }
  return nullptr;
}
