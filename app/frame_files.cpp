#include "app/frame_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/render_options.h"
#include "common/file_names.h"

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
