#pragma once

#include <string>

// The files of a frame pattern (app/render_options.h: isFramePattern,
// frameFileName) as a folder holds them.

// Makes the folder that file goes in, and every missing folder above it, as
// mkdir -p does; a folder that another process makes at the same moment is
// no failure. 0, or the errno of the mkdir that failed.
int makeFolderOf(const std::string& file);

// The lowest tick from 0 to last whose frame file exists, or -1 when none
// does. The folder is listed once, whatever the number of ticks, when only
// the name's last component holds the conversion; otherwise each tick's
// name is looked up.
int firstExistingFrame(const std::string& pattern, int last);
