#pragma once

#include <string>

// The error of a save whose target exists but is not a regular file. No
// errno value says that, so it lies beyond them (the kernel's are below 4096).
constexpr int kNotRegularFileError = 4096;

// What a save's error means, for a message: "not a regular file" for
// kNotRegularFileError, strerror's text otherwise.
std::string saveErrorText(int error);

// How a write ended: the one answer of everything that writes files. A
// failed write leaves any old file as it was.
struct WriteResult {
  bool written = true;
  // Stopped by the person (Cancel): nothing written, and nothing to alert.
  bool cancelled = false;
  std::string path;  // the file that failed, when not the one asked for (an OBJ's .mtl)
  int error = 0;     // the system's reason (an errno), 0 when it gave none
  std::string why;   // the program's own reason, which stands for any errno
  // The reason an alert gives when there is neither.
  const char* unknown = "the file could not be written";
  const char* alert = "Save failed!";  // an alert's first line

  explicit operator bool() const { return written; }
  // The reason when there is one: why, else the system's; "" for none.
  std::string knownReason() const;
  // The reason in words: knownReason(), else unknown.
  std::string reason() const;

  static WriteResult failed(int error, const std::string& why = "");
  // Stopped by the person: cancelled, not written.
  static WriteResult stopped();
};
