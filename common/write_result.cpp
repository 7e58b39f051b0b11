/*
 * Turns a save's outcome into words, the program's own reason before the error number's text. A
 * stopped save is built as a failure with error 0 and no why, so knownReason() gives "" for it.
 */
#include "common/write_result.h"

#include <cstring>

std::string saveErrorText(int error) {
  if (error == kNotRegularFileError) return "not a regular file";
  return std::strerror(error);
}

std::string WriteResult::knownReason() const {
  if (!why.empty()) return why;
  return error ? saveErrorText(error) : "";
}

std::string WriteResult::reason() const {
  const std::string known = knownReason();
  return known.empty() ? unknown : known;
}

WriteResult WriteResult::failed(int error, const std::string& why) {
  WriteResult result;
  result.written = false;
  result.error = error;
  result.why = why;
  return result;
}

WriteResult WriteResult::stopped() {
  WriteResult result = failed(0);
  result.cancelled = true;
  return result;
}
