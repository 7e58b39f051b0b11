#include "files/export_writers.h"

#include <cerrno>

#include "common/safe_save.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/position_file.h"
#include "files/ray_frame.h"
#include "files/save_image.h"
#include "view/scene.h"

namespace {

// errno after a failed write, or success.
ExportResult ended(bool written) {
  ExportResult result;
  result.written = written;
  result.error = written ? 0 : errno;
  return result;
}

ExportResult writeImage(const ExportJob& job, const char* extension) {
  std::vector<unsigned char> drawn;
  int width = job.width, height = job.height;
  const std::vector<unsigned char>* pixels = &job.pixels;
  if (pixels->empty()) {
    drawn = captureSmoothFrame(job.view, job.samples, width, height);
    pixels = &drawn;
  }
  errno = 0;
  ExportResult result =
      ended(saveImage(job.path.c_str(), pixels->data(), width, height, extension, job.quality));
  result.unknown = "the image could not be encoded";
  return result;
}

ExportResult meshResult(MeshExportResult exported) {
  ExportResult result = ended(exported == MeshExportResult::Written);
  if (exported == MeshExportResult::ShapeChanged)
    result.why = "the figure changed its make-up during the walk";
  return result;
}

ExportResult writeMesh(const ExportJob& job, MeshFormat format) {
  MeshExportFailure failure;
  ExportResult result;
  result.written =
      exportMeshFrame(job.view, job.path, format, &failure, job.mesh) == MeshExportResult::Written;
  if (!result.written) {
    result.path = failure.path;
    result.why = failure.reason;
  }
  return result;
}

#define QUORIN_FORMAT_WRITER(id, command, endings, label, what, writer) writer,
ExportResult (*const kWriters[])(const ExportJob&) = {QUORIN_EXPORT_FORMATS(QUORIN_FORMAT_WRITER)};
#undef QUORIN_FORMAT_WRITER

}  // namespace

std::string ExportResult::reason() const {
  if (!why.empty()) return why;
  return error ? saveErrorText(error) : unknown;
}

ExportResult writeExport(const ExportFormat& format, const ExportJob& job) {
  return kWriters[static_cast<int>(format.id)](job);
}

ExportResult writePng(const ExportJob& job) { return writeImage(job, ".png"); }
ExportResult writeJpeg(const ExportJob& job) { return writeImage(job, ".jpg"); }

ExportResult writeRayScene(const ExportJob& job) {
  errno = 0;
  const RayExportResult exported = exportRayFrame(job.view, job.path);
  ExportResult result = ended(exported == RayExportResult::Written);
  if (!result.written) result.alert = rayExportFailureText(exported);
  return result;
}

ExportResult writeGlb(const ExportJob& job) { return writeMesh(job, MeshFormat::Glb); }
ExportResult writeObj(const ExportJob& job) { return writeMesh(job, MeshFormat::Obj); }

ExportResult writePosition(const ExportJob& job) {
  errno = 0;
  return ended(savePositionFile(job.path, *job.view.camera, *job.view.controls()));
}

ExportResult writeWalkCycle(const ExportJob& job) {
  errno = 0;
  return meshResult(exportWalkCycle(job.view, job.ticks, job.path, job.progress, job.mesh));
}
