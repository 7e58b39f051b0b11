#include "app/frame_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/render_options.h"
#include "common/file_names.h"
#include "common/safe_save.h"

int makeFolderOf(const std::string& file) {
  const std::string folder = directoryOf(file);
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) return 0;  // the save reports one that is not a folder
  // Every folder above first, from the top
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
  }
}

int firstExistingFrame(const std::string& pattern, int last) {
  const std::size_t slash = pattern.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (pattern.find('%') < nameStart) {
    for (int tick = 0; tick <= last; ++tick)
      if (access(frameFileName(pattern, tick).c_str(), F_OK) == 0) return tick;
    return -1;
  }
  DIR* dir = opendir(directoryOf(pattern).c_str());
  if (!dir) return -1;
  // A frame's name is the literal text before the conversion, then the
  // tick; formatting the number read back must give the name itself.
  const std::string folderPrefix = pattern.substr(0, nameStart);
  std::string literal;
  for (std::size_t i = nameStart; pattern[i] != '%' || pattern[i + 1] == '%'; ++i) {
    literal += pattern[i];
    if (pattern[i] == '%') ++i;
  }
  int first = -1;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, literal.size(), literal) != 0) continue;
    errno = 0;
    const long tick = std::strtol(name.c_str() + literal.size(), nullptr, 10);
    if (errno || tick < 0 || tick > last || (first >= 0 && tick >= first)) continue;
    if (frameFileName(pattern, static_cast<int>(tick)) == folderPrefix + name)
      first = static_cast<int>(tick);
  }
  closedir(dir);
  return first;
}

std::string StagedFrames::stage(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Short, so that it fits wherever the frame's own name does.
  std::string pattern = directoryOf(target) + "/.quorin-frame.XXXXXX";
  if (base.size() < 200) pattern = directoryOf(target) + "/." + base + ".frame.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return "";
  // The mode the frame's own save would give it.
  struct stat st;
  mode_t mode = 0;
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  } else {
    mode = umask(0);
    umask(mode);
    mode = 0666 & ~mode;
  }
  const bool ok = fchmod(fd, mode) == 0;
  close(fd);
  if (!ok) {
    unlink(name.data());
    return "";
  }
  frames_.push_back({name.data(), target});
  return frames_.back().staged;
}

WriteResult StagedFrames::commit() {
  // A target that is not a regular file is refused before any is replaced.
  for (const Frame& frame : frames_) {
    struct stat st;
    if (stat(frame.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      WriteResult refused =
          WriteResult::failed(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFileError);
      refused.path = frame.target;
      drop();
      return refused;
    }
  }
  std::size_t placed = 0;
  WriteResult result;
  for (; placed < frames_.size() && result; ++placed) {
    if (std::rename(frames_[placed].staged.c_str(), frames_[placed].target.c_str()) != 0) {
      result = WriteResult::failed(errno);
      result.path = frames_[placed].target;
    }
  }
  // The renames survive a crash of the machine, as a save's do.
  if (placed > 0) {
    const int dir = open(directoryOf(frames_[0].target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  frames_.erase(frames_.begin(), frames_.begin() + static_cast<long>(placed) - (result ? 0 : 1));
  drop();
  return result;
}

void StagedFrames::drop() {
  for (const Frame& frame : frames_) unlink(frame.staged.c_str());
  frames_.clear();
}
