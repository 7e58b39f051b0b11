#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/write_result.h"

// The one way this program writes a file: the content goes to a temporary
// file beside the target, and only when every write, the flush, fsync and
// close succeeded is it renamed over the target; the directory is synced
// after the rename so the new file survives a crash of the machine. A failed
// save therefore never leaves a truncated file in place of a good one, and
// never leaves the temporary file behind.
// A symbolic link is written through to the file it names, even when that
// file does not exist yet, as an editor does. A target that exists and is
// not a regular file (a FIFO, a device, a socket, a directory) is refused
// rather than replaced.
// Callers that let a write pass the file size limit must ignore SIGXFSZ, so
// that the write fails with EFBIG instead of ending the process.
class SafeSave {
 public:
  SafeSave() = default;
  ~SafeSave();  // an uncommitted save is abandoned
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Creates the temporary file in the target's directory. False when the
  // target is refused or the file cannot be created (error() and errno tell
  // why).
  bool open(const std::string& target);
  bool isOpen() const { return file_ != nullptr; }
  // The temporary file's stream, open for writing; null when not open.
  std::FILE* stream() const { return file_; }
  // Flushes, syncs, closes and renames over the target. False on any failure,
  // in which case the target is untouched and the temporary file removed.
  bool commit();
  // Closes and removes the temporary file; the target is untouched.
  void abandon();
  // errno of the first failure (or kNotRegularFileError), 0 when none.
  int error() const { return error_; }

  // Commits first, then last, as one: when last cannot replace its target
  // after first has replaced its own, first's old file is put back (or its
  // new file removed when there was none), so that no single failure leaves
  // a new file beside an old one. Where the file system has no hard links
  // first's old file cannot be kept aside, and such a failure keeps only
  // last's. False when either failed; error() of the one that failed is set,
  // and both temporary files are gone.
  static bool commitBoth(SafeSave& first, SafeSave& last);

 private:
  // Flushes, syncs and closes the temporary file and checks the target
  // again; on failure the temporary file is removed.
  bool finish();
  // Renames the finished temporary file over the target.
  bool replace();
  // Syncs the target's directory after the rename.
  bool syncTarget();

  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temp_;
  int tracked_ = -1;  // temp_'s slot for removal on a signal, -1 when none
  int error_ = 0;
};

// Whether saves to a and b would write the same file: their targets once
// symbolic links are followed, as SafeSave follows them, are one name in one
// directory. Files that are hard links of each other are not the same file
// here, since each save replaces only its own name.
bool sameSaveTarget(const std::string& a, const std::string& b);

// From now on SIGINT and SIGTERM remove every temporary file of a save
// under way (and a file kept aside by commitBoth), then end the process
// with status 128 + the signal. For a tool with no work of its own to save;
// its old files stay as they were.
void removeSaveTemporariesOnSignals();

// Writes size bytes to path through SafeSave.
WriteResult saveFileSafely(const std::string& path, const void* data, std::size_t size);
