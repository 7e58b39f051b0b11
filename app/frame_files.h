#pragma once

#include <string>
#include <vector>

#include "common/write_result.h"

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

// Frames written under hidden names beside their targets and put in place
// together by commit, so that work stopped half way (a failed frame, Cancel)
// leaves every old frame as it was and no new one.
class StagedFrames {
 public:
  StagedFrames() = default;
  ~StagedFrames() { drop(); }  // what was not committed is removed
  StagedFrames(const StagedFrames&) = delete;
  StagedFrames& operator=(const StagedFrames&) = delete;

  // A new hidden file beside target, for target's frame to be written to
  // (a save replaces it); empty with errno when it cannot be made.
  std::string stage(const std::string& target);
  // Moves every staged frame over its target, in the order staged, once
  // each target is found to be absent or a regular file. A failure names
  // the first target that failed; the frames after it are removed, those
  // before stay in place.
  WriteResult commit();
  // Removes every staged frame not yet in place.
  void drop();

 private:
  struct Frame {
    std::string staged, target;
  };
  std::vector<Frame> frames_;
};
