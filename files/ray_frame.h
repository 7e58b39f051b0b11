#pragma once

#include <string>

class Scene;

// How a ray export ended; errno tells the system's reason after a failure.
enum class RayExportResult {
  Written,
  OpenFailed,   // the file could not be created
  WriteFailed,  // a write, the flush, fsync, close or rename failed
};

// Draws one frame of view synchronously as a ray scene file at path: the
// camera, the two lights and every primitive the frame draws. The view's
// context is made current first when the view is shown (a chooser may have
// run its own event loop). A failed export leaves an existing file as it was.
RayExportResult exportRayFrame(Scene& view, const std::string& path);

// The alert text of a failed export: "Error opening file." or
// "Error writing file."; null for Written.
const char* rayExportFailureText(RayExportResult result);
