#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The one way this program writes a file: the content goes to a temporary
// file beside the target, and only when every write, the flush, fsync and
// close succeeded is it renamed over the target. A failed save therefore
// never leaves a truncated file in place of a good one, and never leaves the
// temporary file behind.
class SafeSave {
 public:
  SafeSave() = default;
  ~SafeSave();  // an uncommitted save is abandoned
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Creates the temporary file in the target's directory. False when it
  // cannot be created (errno tells why).
  bool open(const std::string& target);
  bool isOpen() const { return file_ != nullptr; }
  // The temporary file's stream, open for writing; null when not open.
  std::FILE* stream() const { return file_; }
  // Flushes, syncs, closes and renames over the target. False on any failure,
  // in which case the target is untouched and the temporary file removed.
  bool commit();
  // Closes and removes the temporary file; the target is untouched.
  void abandon();
  // errno of the first failure, 0 when none.
  int error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  int error_ = 0;
};

// Writes size bytes to path through SafeSave. False on any failure; errorOut
// (when given) and errno then hold the reason.
bool saveFileSafely(const std::string& path, const void* data, std::size_t size,
                    int* errorOut = nullptr);
