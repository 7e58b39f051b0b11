#include "common/file_names.h"

#include <cstring>

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool endsWithNoCase(const std::string& name, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (asciiLower(name[name.size() - n + i]) != ending[i]) return false;
  return true;
}

std::string imageExtensionFor(const std::string& name, const std::string& pattern) {
  if (endsWithNoCase(name, ".png")) return ".png";
  if (endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg")) return ".jpg";
  return pattern.size() > 1 ? pattern.substr(1) : "";
}

std::string withEndingIfNone(const std::string& name, const std::string& ending) {
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (ending.empty() || base == name.size() || name.find('.', base) != std::string::npos)
    return name;
  return name + ending;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
