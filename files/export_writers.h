#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/export_formats.h"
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

// How a write ended. A failed write leaves any old file as it was.
struct ExportResult {
  bool written = true;
  std::string path;  // the file that failed, when not the job's (an OBJ's .mtl)
  int error = 0;     // the system's reason (an errno), 0 when it gave none
  std::string why;   // the program's own reason, which stands for any errno
  // What an alert says when there is neither.
  const char* unknown = "the file could not be written";
  const char* alert = "Save failed!";  // an alert's first line

  // The reason in words: why, else the system's, else unknown.
  std::string reason() const;
};

// Writes job in format with the format's writer (common/export_formats.h).
ExportResult writeExport(const ExportFormat& format, const ExportJob& job);

// The writers of the rows.
ExportResult writePng(const ExportJob& job);
ExportResult writeJpeg(const ExportJob& job);
ExportResult writeRayScene(const ExportJob& job);
ExportResult writeGlb(const ExportJob& job);
ExportResult writeObj(const ExportJob& job);
ExportResult writePosition(const ExportJob& job);
ExportResult writeWalkCycle(const ExportJob& job);
// files/video_export.cpp
ExportResult writeMp4(const ExportJob& job);
ExportResult writeWebm(const ExportJob& job);
ExportResult writeGif(const ExportJob& job);
// files/web_page_export.cpp: the posed figure, or the job's animation (the
// walk when ticks is set, else frames posed by poseFrame), as a web page.
ExportResult writeWebPage(const ExportJob& job);
ExportResult writeAnimatedWebPage(const ExportJob& job);
