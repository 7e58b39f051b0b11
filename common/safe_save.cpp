#include "common/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Links followed before giving up, as the kernel's own limit for a path.
constexpr int kMaxLinks = 40;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file path names once symbolic links in its last component are
// followed, whether or not that file exists. False with errno on a loop or
// a link that cannot be read.
bool followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(target.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) >= buffer.size()) {
      errno = ENAMETOOLONG;  // the link changed while being read
      return false;
    }
    const std::string named(buffer.data(), static_cast<std::size_t>(n));
    target = named[0] == '/' ? named : directoryOf(target) + "/" + named;
  }
  errno = ELOOP;
  return false;
}

// 0 when a file may be written at target: absent, or an existing regular
// file the user may write. Otherwise the error that refuses it.
int refusalFor(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return 0;  // absent, or creating it will fail on its own
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // The rename would put a regular file in place of a FIFO or a device.
  if (!S_ISREG(st.st_mode)) return kNotRegularFileError;
  // The rename would also replace a file the user may not write.
  if (access(target.c_str(), W_OK) != 0) return errno;
  return 0;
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

// The temporary file's name pattern in dir: ".<name>.XXXXXX", or a short
// fixed name when that would pass the file system's limit on a name (255
// bytes on most), which a name of 248 bytes or more would.
std::string tempPatternFor(const std::string& dir, const std::string& base) {
  const char kSuffix[] = ".XXXXXX";
  long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const std::size_t length = 1 + base.size() + sizeof kSuffix - 1;
  if (length <= static_cast<std::size_t>(nameMax)) return dir + "/." + base + kSuffix;
  return dir + "/.quorin-save" + kSuffix;
}

// A name for a file kept aside while a pair of saves is committed, beside
// the temporary file temp and as unique as its random suffix; short, so
// that it fits wherever temp does.
std::string asideNameFor(const std::string& temp) {
  const std::size_t kSuffix = 7;  // ".XXXXXX"
  return directoryOf(temp) + "/.quorin-old" + temp.substr(temp.size() - kSuffix);
}

// Makes a rename in dir durable. File systems that cannot sync a directory
// say EINVAL; there is nothing more to do on them.
int syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (fsync(fd) != 0 && errno != EINVAL) error = errno;
  close(fd);
  return error;
}

// The temporary files in being, for the signal handler, which may neither
// allocate nor lock: a fixed table whose slots are claimed atomically. A
// Remove slot names a file to remove; a Restore slot a file kept aside, to
// be put back over its target.
constexpr int kTrackedFiles = 16;
enum SlotState : int { Free, Claimed, Remove, Restore };
struct TrackedFile {
  std::atomic<int> state{Free};
  char path[PATH_MAX];
  char target[PATH_MAX];
};
TrackedFile tracked[kTrackedFiles];
std::atomic<bool> removingOnSignals{false};

// The slot now holding path, or -1 when the table is full or the path too
// long (that file is then left to the save alone).
// restoreTo, when given, is the target that a file kept aside goes back to.
int track(const std::string& path, const std::string& restoreTo = "") {
  if (!removingOnSignals || path.size() >= PATH_MAX || restoreTo.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTrackedFiles; ++i) {
    int expected = Free;
    if (!tracked[i].state.compare_exchange_strong(expected, Claimed)) continue;
    std::memcpy(tracked[i].path, path.c_str(), path.size() + 1);
    std::memcpy(tracked[i].target, restoreTo.c_str(), restoreTo.size() + 1);
    tracked[i].state = restoreTo.empty() ? Remove : Restore;
    return i;
  }
  return -1;
}

// A file kept aside that is no longer to be put back, only removed.
void removeOnly(int slot) {
  if (slot >= 0) tracked[slot].state = Remove;
}

void untrack(int& slot) {
  if (slot >= 0) tracked[slot].state = Free;
  slot = -1;
}

void removeTrackedAndExit(int signal) {
  for (TrackedFile& file : tracked) {
    const int state = file.state;
    // A rename over a link to the same file does nothing: the unlink after
    // it removes the aside name then.
    if (state == Restore) rename(file.path, file.target);
    if (state == Restore || state == Remove) unlink(file.path);
  }
  _exit(128 + signal);
}

// Holds SIGINT and SIGTERM back while a file is made and tracked, so that
// none comes between the two.
class SignalsHeld {
 public:
  SignalsHeld() {
    if (!removingOnSignals) return;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    held_ = pthread_sigmask(SIG_BLOCK, &set, &old_) == 0;
  }
  ~SignalsHeld() {
    if (held_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
  bool held_ = false;
};

}  // namespace

void removeSaveTemporariesOnSignals() {
  removingOnSignals = true;
  struct sigaction action {};
  action.sa_handler = removeTrackedAndExit;
  sigfillset(&action.sa_mask);  // one handler at a time
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

SafeSave::~SafeSave() { abandon(); }

bool SafeSave::open(const std::string& path) {
  abandon();
  error_ = 0;
  const auto fail = [this](int error) {
    error_ = error;
    errno = error;
    return false;
  };
  if (path.empty()) return fail(ENOENT);

  // Through symbolic links to the file they name, as writing in place would.
  std::string target;
  if (!followLinks(path, target)) return fail(errno);
  if (const int refusal = refusalFor(target)) return fail(refusal);

  target_ = target;
  const std::string pattern = tempPatternFor(directoryOf(target), baseOf(target));
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = -1;
  {
    const SignalsHeld held;
    fd = mkstemp(buffer.data());
    if (fd < 0) return fail(errno);
    temp_ = buffer.data();
    tracked_ = track(temp_);
  }
  if (fchmod(fd, modeFor(target)) != 0 || (file_ = fdopen(fd, "w")) == nullptr) {
    const int error = errno;
    close(fd);
    unlink(temp_.c_str());
    untrack(tracked_);
    temp_.clear();
    return fail(error);
  }
  return true;
}

bool SafeSave::finish() {
  if (!file_) {
    if (!error_) error_ = EBADF;
    errno = error_;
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
  // What took the target's name while the content was written is refused
  // as it would have been at the start.
  if (ok) {
    if (const int refusal = refusalFor(target_)) {
      ok = false;
      error_ = refusal;
    }
  }
  if (!ok) {
    unlink(temp_.c_str());
    untrack(tracked_);
    temp_.clear();
    errno = error_;
  }
  return ok;
}

bool SafeSave::replace() {
  const bool ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    error_ = errno;
    unlink(temp_.c_str());
    errno = error_;
  }
  untrack(tracked_);
  temp_.clear();
  return ok;
}

bool SafeSave::syncTarget() {
  // The new file is in place; a failing directory sync is still reported,
  // since the save may not survive a crash.
  if (const int error = syncDirectory(directoryOf(target_))) {
    error_ = error;
    errno = error;
    return false;
  }
  return true;
}

bool SafeSave::commit() { return finish() && replace() && syncTarget(); }

bool SafeSave::commitBoth(SafeSave& first, SafeSave& last) {
  // Both written in full, and both targets still acceptable, before either
  // is replaced
  if (!first.finish()) {
    last.abandon();
    return false;
  }
  if (!last.finish()) {
    first.abandon();
    return false;
  }

  // first's old file stays reachable under a second name until last is in
  // place
  struct stat st;
  const bool hadOld = lstat(first.target_.c_str(), &st) == 0;
  std::string aside;
  int asideSlot = -1;
  if (hadOld && S_ISREG(st.st_mode)) {
    aside = asideNameFor(first.temp_);
    const SignalsHeld held;
    if (link(first.target_.c_str(), aside.c_str()) != 0)
      aside.clear();
    else
      asideSlot = track(aside, first.target_);
  }
  // The aside name is dropped, or put back in place of first's new file,
  // on every path out.
  struct Untrack {
    int& slot;
    ~Untrack() { untrack(slot); }
  } untrackAside{asideSlot};

  // Replace first, then last; undo first when last fails
  if (!first.replace()) {
    if (!aside.empty()) unlink(aside.c_str());
    last.abandon();
    return false;
  }
  if (!last.replace()) {
    const int error = errno;
    if (!aside.empty())
      std::rename(aside.c_str(), first.target_.c_str());
    else if (!hadOld)
      unlink(first.target_.c_str());
    errno = error;
    return false;
  }
  removeOnly(asideSlot);
  if (!aside.empty()) unlink(aside.c_str());
  const bool firstSynced = first.syncTarget();
  return last.syncTarget() && firstSynced;
}

void SafeSave::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    untrack(tracked_);
    temp_.clear();
  }
}

bool sameSaveTarget(const std::string& a, const std::string& b) {
  std::string targetA, targetB;
  // A link that cannot be followed fails its own save.
  if (!followLinks(a, targetA) || !followLinks(b, targetB)) return false;
  if (baseOf(targetA) != baseOf(targetB)) return false;
  const std::string dirA = directoryOf(targetA), dirB = directoryOf(targetB);
  struct stat stA, stB;
  if (stat(dirA.c_str(), &stA) != 0 || stat(dirB.c_str(), &stB) != 0) return dirA == dirB;
  return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

WriteResult saveFileSafely(const std::string& path, const void* data, std::size_t size) {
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
  if (!ok && !error) error = EIO;
  return ok ? WriteResult() : WriteResult::failed(error);
}
