#pragma once

#include <string>

class ControlValues;
class ModelerView;

// Opens a position file onto the view's camera and the controls, as File /
// Open Position File and quorin-render do.
// A file that holds every control (every file the program writes) restores
// exactly what was saved: the values count as posed already, so no jump or
// hug is applied again. A file that holds only some controls applies them and
// then the poses they call for, as moving those sliders would.
// False, changing nothing, when the file cannot be read or is not a position
// file; reason then says which ("not a position file", or the system's
// reason).
bool openPose(const std::string& path, ModelerView& view, ControlValues& controls,
              std::string& reason);

// After values were set from outside (a restored snapshot, a reset): the same
// two cases, for a change of every control or of some.
void settlePoses(ModelerView& view, bool everyControl);
