/*
 * Judges paths by their text alone, without touching the file system, and takes '/' as the
 * separator.
 */
#include "common/file_names.h"

#include <cstring>

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool endsWithNoCase(const std::string& name, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (name.size() < n) return false;
  // Folds name but not ending, so an upper-case letter in ending would never match.
  for (std::size_t i = 0; i < n; ++i)
    if (asciiLower(name[name.size() - n + i]) != ending[i]) return false;
  return true;
}

bool lacksEnding(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // Searching after the slash keeps a dotted directory from counting: "out.d/cat" lacks an ending.
  return path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
