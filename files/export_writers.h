#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/export_formats.h"
#include "common/write_result.h"
#include "files/mesh_options.h"

class Scene;

// One file to write from the view as it stands.
struct ExportJob {
  ExportJob(Scene& view, std::string path) : view(view), path(std::move(path)) {}

  Scene& view;
  std::string path;
  int quality = 95;  // JPEG, as saveImage takes it
  int samples = 1;   // a drawn frame's samples a pixel (captureSmoothFrame)
  int ticks = 0;     // the walk cycle's length
  MeshOptions mesh;  // of a mesh file or the walk cycle
  // An animation's frames, for the video writers: frames of them, frame k
  // posed by poseFrame(k) (when given) before it is drawn.
  int frames = 0;
  std::function<void(int frame)> poseFrame;
  // Hears (ticks done, ticks) as an animated export goes, (pieces done,
  // pieces) as an OBJ's text does; may be empty.
  std::function<void(int, int)> progress;
  // A frame read back already (width x height RGB, rows bottom-up), as the
  // image command reads it before asking for a quality; empty: an image
  // writer draws one.
  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
};

// A format row's writer, with what a save of it needs besides the job.
struct ExportWriter {
  WriteResult (*write)(const ExportJob& job);
  // The person is asked for the quality (ExportJob::quality) before it writes.
  bool asksQuality = false;
  // The file it writes beside path, which a save asks to replace as well (an
  // OBJ's .mtl); null for none.
  std::string (*sidecar)(const std::string& path) = nullptr;
};

// The writer of format's row (common/export_formats.h).
const ExportWriter& exportWriter(const ExportFormat& format);
// Writes job in format with the format's writer.
WriteResult writeExport(const ExportFormat& format, const ExportJob& job);

// The writers of the rows.
WriteResult writePng(const ExportJob& job);
WriteResult writeJpeg(const ExportJob& job);
WriteResult writeRayScene(const ExportJob& job);
WriteResult writeGlb(const ExportJob& job);
WriteResult writeObj(const ExportJob& job);
WriteResult writePosition(const ExportJob& job);
WriteResult writeWalkCycle(const ExportJob& job);
// files/video_export.cpp
WriteResult writeMp4(const ExportJob& job);
WriteResult writeWebm(const ExportJob& job);
WriteResult writeGif(const ExportJob& job);
// files/web_page_export.cpp: the posed figure, or the job's animation (the
// walk when ticks is set, else frames posed by poseFrame), as a web page.
WriteResult writeWebPage(const ExportJob& job);
WriteResult writeAnimatedWebPage(const ExportJob& job);
