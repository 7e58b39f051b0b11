#pragma once

#include <string>

#include "files/position_reader.h"

class ControlValues;
class Scene;

// Applies a read position file to the view's camera and the controls, as File
// / Open Position File and quorin-render do.
// A file that holds every control (every file the program writes) restores
// exactly what was saved: the values count as posed already, so no jump or
// hug is applied again. A file that holds only some controls applies them and
// then the poses they call for, as moving those sliders would.
void applyPose(const PositionFile& file, Scene& view, ControlValues& controls);

// Whether file holds a pair for each of controls 0 .. count-1.
bool holdsEveryControl(const PositionFile& file, int count);

// Reads path (readPositionFile) and applies it
// (applyPose). False, changing nothing, when the file cannot be read or is
// not a position file; reason then says why, a short phrase fit for a message.
bool openPose(const std::string& path, Scene& view, ControlValues& controls,
              std::string& reason);

// After values were set from outside (a restored snapshot, a reset, a
// command line's settings): the same two cases, for a change of every
// control or of some.
void settlePoses(Scene& view, bool everyControl);

class PoseKeys;
struct KeyCamera;
class ModelerCamera;
// Sets every control to the keys' pose at that time, as opening a complete
// position file does: no jump or hug is applied again; when keys hold
// cameras, the camera too. keys must not be empty. Redraws nothing.
void applyKeys(const PoseKeys& keys, int milliseconds, Scene& view, ControlValues& controls);

// The camera as a key keeps it, and back through the setters a position
// file goes through, so a keyed camera shows as its position file does.
KeyCamera keyCameraOf(const ModelerCamera& camera);
void applyKeyCamera(const KeyCamera& key, ModelerCamera& camera);
