#include "common/safe_save.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Mode for the new file: the old target's mode when it exists, otherwise
// what a plain fopen would give under the current umask.
mode_t modeFor(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

SafeSave::~SafeSave() { abandon(); }

bool SafeSave::open(const std::string& path) {
  abandon();
  error_ = 0;
  if (path.empty()) {
    error_ = ENOENT;
    return false;
  }
  // Through a symbolic link to the file it names, as writing in place would.
  std::string target = path;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // The rename would also replace what opening the file for writing refuses:
  // a directory, or a file the user may not write.
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error_ = EISDIR;
      return false;
    }
    if (access(target.c_str(), W_OK) != 0) {
      error_ = errno;
      return false;
    }
  }
  target_ = target;
  std::string base = target;
  const std::size_t slash = base.rfind('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  std::string pattern = directoryOf(target) + "/." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  temp_ = buffer.data();
  if (fchmod(fd, modeFor(target)) != 0 || (file_ = fdopen(fd, "w")) == nullptr) {
    error_ = errno;
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool SafeSave::commit() {
  if (!file_) {
    if (!error_) error_ = EBADF;
    return false;
  }
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!ok && !error_) error_ = errno ? errno : EIO;
  if (ok && fsync(fileno(file_)) != 0) {
    ok = false;
    error_ = errno;
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  file_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error_ = errno;
  }
  if (!ok) unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void SafeSave::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

bool saveFileSafely(const std::string& path, const void* data, std::size_t size, int* errorOut) {
  SafeSave save;
  bool ok = save.open(path);
  int error = save.error();
  if (ok && size > 0 && std::fwrite(data, 1, size, save.stream()) != size) {
    ok = false;
    error = errno ? errno : EIO;
    save.abandon();
  }
  if (ok) {
    ok = save.commit();
    error = save.error();
  }
  if (!ok) error = error ? error : EIO;
  if (errorOut) *errorOut = ok ? 0 : error;
  if (!ok) errno = error;  // for callers that only have errno
  return ok;
}
