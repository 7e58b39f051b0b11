#pragma once

#include <string>

#include "common/write_result.h"
#include "files/position_reader.h"

class ControlValues;
class ModelerCamera;

// The text of a position file: line 1 the camera's stored elevation,
// azimuth, dolly, twist and look-at x, y, z as "%f %f %f %f %f %f %f\n", then
// "%d %f\n" for every control index in ascending order. The same bytes in
// every locale.
std::string formatPositionFile(const ModelerCamera& camera, const ControlValues& controls);
// The seven camera numbers as the first line writes them, without its
// newline: "%f %f %f %f %f %f %f" in any locale.
std::string formatCameraNumbers(const float numbers[7]);
// The control lines alone: "%d %f\n" for values[0 .. count), in any locale.
std::string formatControlLines(const double* values, std::size_t count);

// Sets the camera through its setters (elevation, azimuth, dolly, twist,
// look-at, in this order), then every pair in file order. Redraws nothing.
void applyPositionFile(const PositionFile& file, ModelerCamera& camera, ControlValues& controls);

// Writes the pose to path through the safe-save routine. A file that could not
// be written completely leaves an existing file as it was.
WriteResult savePositionFile(const std::string& path, const ModelerCamera& camera,
                             const ControlValues& controls);

// Reads and parses path (readPositionFileText, parsePositionFile) for a table
// of controlCount controls. False with the reason, a short phrase fit for a
// message, when the file cannot be read or is not a position file.
bool readPositionFile(const std::string& path, int controlCount, PositionFile& file,
                      std::string& reason);
