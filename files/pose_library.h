#pragma once

#include <string>
#include <vector>

#include "files/position_reader.h"

class ControlValues;

// One file of the pose library folder, as listed.
struct LibraryPose {
  std::string name;  // the file's name without ".pos"
  std::string path;
  bool valid = false;  // a position file; file holds it
  PositionFile file;
  std::string text;    // what the file held (empty when it could not be read)
  std::string reason;  // why it is not a pose, when not valid
};

// The folder of the pose library: xdgDataHome/quorin-modeler/poses when
// xdgDataHome is an absolute path, else home/.local/share/quorin-modeler/poses
// (relative XDG_DATA_HOME values are to be ignored); empty when neither is
// usable.
std::string poseLibraryFolder(const char* xdgDataHome, const char* home);
// The same from the environment ($XDG_DATA_HOME, $HOME).
std::string poseLibraryFolder();

// The "*.pos" files of folder in byte order of their names, each read and
// parsed for controlCount controls. Hidden files are left out. Empty when
// the folder does not exist or cannot be read.
std::vector<LibraryPose> listPoseLibrary(const std::string& folder, int controlCount);

// Whether name may name a pose of the library: not empty, no '/', not
// starting with '.', so the file stays inside the folder and shows in it.
// False with a short reason fit for a message.
bool checkPoseName(const std::string& name, std::string& reason);
// The file of the pose named name (checkPoseName passed): name with ".pos"
// added unless it already ends so.
std::string poseLibraryPath(const std::string& folder, const std::string& name);

// Creates folder and its missing parents (mode 0755). False with errno set
// when it cannot, or when something other than a directory is in the way.
bool makeFolders(const std::string& folder);

// Sets the controls of file's pairs, in file order, and nothing of the
// camera. Pairs beyond controls' count are skipped.
void applyPoseControls(const PositionFile& file, ControlValues& controls);

// A side x side RGB thumbnail, rows top-down, of a width x height RGB frame
// with rows bottom-up (as GL reads back): the frame's central square,
// box-filtered down (or repeated up when smaller).
std::vector<unsigned char> thumbnailOf(const std::vector<unsigned char>& frame, int width,
                                       int height, int side);
