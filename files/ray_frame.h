#pragma once

#include <string>

#include "common/write_result.h"

class Scene;

// Draws one frame of view synchronously as a ray scene file at path: the
// camera, the two lights and every primitive the frame draws. The view's
// context is made current first when the view is shown (a chooser may have
// run its own event loop). A failed export leaves an existing file as it
// was; its alert says "Error opening file." when the file could not be
// created, "Error writing file." when a write, the flush, fsync, close or
// rename failed.
WriteResult exportRayFrame(Scene& view, const std::string& path);
