/*
 * Connects each export format to the function that writes it. The format list macro expands into a
 * table of writers, writeExport picks the row by the format's id and calls it, and the writers at
 * the end unpack the job for the routine that does the work. The two image writers share one path,
 * which draws a frame only when the job brings no pixels.
 */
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

WriteResult writeImage(const ExportJob& job, const char* extension) {
  std::vector<unsigned char> drawn;
  int width = job.width, height = job.height;
  // Points at the job's pixels or at drawn, which is declared outside the branch so that it lives
  // until the save is done.
  const std::vector<unsigned char>* pixels = &job.pixels;
  if (pixels->empty()) {
    // The capture replaces width and height, so that they fit the pixels drawn.
    drawn = captureSmoothFrame(job.view, job.samples, width, height);
    pixels = &drawn;
  }
  return saveImage(job.path.c_str(), pixels->data(), width, height, extension, job.quality);
}

// A row's writer with what its save needs: a JPEG's quality is asked, an
// OBJ's .mtl is written beside it.
constexpr ExportWriter rowWriter(OutputFormat id, WriteResult (*write)(const ExportJob&)) {
  ExportWriter writer{write};
  writer.asksQuality = id == OutputFormat::Jpeg;
  if (id == OutputFormat::Obj) writer.sidecar = mtlPathFor;
  return writer;
}

#define QUORIN_FORMAT_WRITER(id, command, endings, label, what, writer) \
  rowWriter(OutputFormat::id, writer),
constexpr ExportWriter kWriters[] = {QUORIN_EXPORT_FORMATS(QUORIN_FORMAT_WRITER)};
#undef QUORIN_FORMAT_WRITER

}  // namespace

const ExportWriter& exportWriter(const ExportFormat& format) {
  // The id is the index, unchecked: OutputFormat has to number its formats from 0 in the order of
  // QUORIN_EXPORT_FORMATS.
  return kWriters[static_cast<int>(format.id)];
}

WriteResult writeExport(const ExportFormat& format, const ExportJob& job) {
  return exportWriter(format).write(job);
}

WriteResult writePng(const ExportJob& job) { return writeImage(job, ".png"); }
WriteResult writeJpeg(const ExportJob& job) { return writeImage(job, ".jpg"); }

WriteResult writeRayScene(const ExportJob& job) { return exportRayFrame(job.view, job.path); }

WriteResult writeGlb(const ExportJob& job) {
  return exportMeshFrame(job.view, job.path, MeshFormat::Glb, job.mesh);
}
WriteResult writeObj(const ExportJob& job) {
  return exportMeshFrame(job.view, job.path, MeshFormat::Obj, job.mesh);
}

WriteResult writePosition(const ExportJob& job) {
  return savePositionFile(job.path, *job.view.camera, *job.view.controls());
}

WriteResult writeWalkCycle(const ExportJob& job) {
  return exportWalkCycle(job.view, job.ticks, job.path, job.progress, job.mesh);
}
