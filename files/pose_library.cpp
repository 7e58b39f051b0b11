/*
 * Finds the folder of saved poses, lists and parses the files in it, builds the path for a new
 * one, and shrinks a frame to a small picture. Nothing is kept between calls: the folder string is
 * handed from one to the next. A name has to pass checkPoseName before poseLibraryPath, which
 * joins it to the folder as it stands. makeFolders reports its failures through errno, so read
 * that before making another call.
 */
#include "files/pose_library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/controls.h"
#include "files/position_file.h"

namespace {

const char kEnding[] = ".pos";
constexpr std::size_t kEndingLength = sizeof kEnding - 1;

bool endsWithPos(const std::string& name) {
  // Strictly longer, so a bare ".pos" does not count as a pose with an empty name, while "a.pos"
  // (5 > 4) does.
  return name.size() > kEndingLength &&
         name.compare(name.size() - kEndingLength, kEndingLength, kEnding) == 0;
}

}  // namespace

std::string poseLibraryFolder(const char* xdgDataHome, const char* home) {
  const char* const tail = "/quorin-modeler/poses";
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + tail;
  if (home && home[0] != '\0') return std::string(home) + "/.local/share" + tail;
  return {};
}

std::string poseLibraryFolder() {
  return poseLibraryFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::vector<LibraryPose> listPoseLibrary(const std::string& folder, int controlCount) {
  std::vector<LibraryPose> poses;
  DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
  if (!dir) return poses;
  while (const dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (file[0] == '.' || !endsWithPos(file)) continue;
    LibraryPose pose;
    pose.name = file.substr(0, file.size() - kEndingLength);
    pose.path = folder + "/" + file;
    poses.push_back(std::move(pose));
  }
  closedir(dir);
  std::sort(poses.begin(), poses.end(),
            [](const LibraryPose& a, const LibraryPose& b) { return a.name < b.name; });
  // A file that fails here stays in the list with valid false and its reason, so one bad file does
  // not hide the others.
  for (LibraryPose& pose : poses) {
    std::string error;
    if (!readPositionFileText(pose.path, pose.text, error)) {
      // A failed read can leave a zero-filled or partly filled buffer behind.
      pose.text.clear();
      pose.reason = error;
      continue;
    }
    pose.valid = parsePositionFile(pose.text, static_cast<unsigned>(controlCount), pose.file,
                                   &pose.reason);
  }
  return poses;
}

bool checkPoseName(const std::string& name, std::string& reason) {
  if (name.empty())
    reason = "a pose needs a name";
  else if (name.find('/') != std::string::npos)
    reason = "a pose's name cannot hold '/'";
  else if (name[0] == '.')
    reason = "a pose's name cannot start with '.'";
  else
    return true;
  return false;
}

std::string poseLibraryPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name + (endsWithPos(name) ? "" : kEnding);
}

bool makeFolders(const std::string& folder) {
  // Each parent in turn, so that a missing ~/.local/share is made too.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST passes for an entry of any kind: stat below catches a non-directory at the end of the
    // path, and one midway makes the next mkdir fail.
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

void applyPoseControls(const PositionFile& file, ControlValues& controls) {
  for (const PositionPair& pair : file.pairs)
    if (pair.index < static_cast<unsigned>(controls.count()))
      controls.set(static_cast<int>(pair.index), pair.value);
}

std::vector<unsigned char> thumbnailOf(const std::vector<unsigned char>& frame, int width,
                                       int height, int side) {
  std::vector<unsigned char> out(static_cast<std::size_t>(side) * side * 3, 0);
  const int square = std::min(width, height);
  // An empty or too short frame gives a black picture, still side x side x 3 bytes.
  if (square <= 0 || frame.size() < static_cast<std::size_t>(width) * height * 3) return out;
  const int left = (width - square) / 2, bottom = (height - square) / 2;
  for (int ty = 0; ty < side; ++ty) {
    // Source rows of this thumbnail row, counted from the square's top.
    const int y0 = ty * square / side, y1 = std::max(y0 + 1, (ty + 1) * square / side);
    for (int tx = 0; tx < side; ++tx) {
      // With square 6 and side 4 the spans are 0-1, 1-3, 3-4 and 4-6, without gap or overlap. max
      // keeps one source pixel when the square is smaller: square 2 and side 4 start at 0, 0, 1,
      // 1, each one wide.
      const int x0 = tx * square / side, x1 = std::max(x0 + 1, (tx + 1) * square / side);
      unsigned sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        const int row = bottom + square - 1 - y;  // bottom-up in the frame
        const unsigned char* px = &frame[(static_cast<std::size_t>(row) * width + left + x0) * 3];
        for (int x = x0; x < x1; ++x, px += 3)
          for (int c = 0; c < 3; ++c) sum[c] += px[c];
      }
      // Adding half the count below rounds to nearest: a sum of 5 over 2 pixels gives 3, not 2.
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        out[(static_cast<std::size_t>(ty) * side + tx) * 3 + c] =
            static_cast<unsigned char>((sum[c] + count / 2) / count);
    }
  }
  return out;
}
