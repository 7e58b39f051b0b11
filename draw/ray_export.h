#pragma once

#include "common/safe_save.h"
#include "draw/frame_recorder.h"

// The ray scene file of one frame, written as a recorder of the frame
// (RecordingScope): the camera block, the two point-light blocks and an
// object block for each primitive call, which it stands in for (nothing of
// the primitive is drawn). It sees only those calls: display lists replay
// without it, and clay is not written. The file is written beside its
// target and moved into place by endRayExport only when every write
// succeeded, so a failed export never replaces an existing file. Numbers
// are written in the "C" locale whatever LC_NUMERIC says.
class RayRecorder : public FrameRecorder {
 public:
  RayRecorder() = default;
  ~RayRecorder() override;  // an export still open is dropped
  RayRecorder(const RayRecorder&) = delete;
  RayRecorder& operator=(const RayRecorder&) = delete;

  // Prints the renders-differently warning, then opens the export and
  // writes the header. An export still open is ended first. False when path
  // is null or the file cannot be created (errno then tells why).
  bool beginRayExport(const char* path);
  // Ends the export. True when the file is complete and in place; false
  // when a write, the flush, fsync, close or rename failed (the target then
  // keeps its old content; errno tells why) or no export was open.
  bool endRayExport();
  bool exporting() const { return file_.isOpen(); }

  // Object block pieces; calling one with no export open is a programming
  // error (asserted).
  void writeTransform();
  void writeMaterial();

  // Whole blocks; the same contract.
  void writeRayCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                      double lookZ);
  // Attenuation is read back from GL for light (GL_LIGHT0, GL_LIGHT1).
  void writeRayPointLight(unsigned light, const float position[4], const float diffuse[4]);
  // A unit sphere scaled by radius, under the current modelview matrix.
  void writeRaySphere(double radius);
  // A cone from z = 0 to z = height, always written as capped.
  void writeRayCone(double height, double baseRadius, double topRadius);

  // As a recorder of the frame, while an export is open.
  void camera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
              double lookZ) override;
  void light(unsigned id, const float position[4], const float diffuse[4]) override;
  bool sphere(double radius) override;
  bool cylinder(double height, double baseRadius, double topRadius) override;
  bool seesGeometry() const override { return false; }

 private:
  void requireOpen() const;
  __attribute__((format(printf, 2, 3))) void print(const char* format, ...);

  SafeSave file_;
};

// Once set, only the first beginRayExport of the process prints the
// warning: a tool writing a ray file a frame says it once.
void warnRayExportOnce();
