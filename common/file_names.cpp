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

std::string meshExtensionFor(const std::string& name, const std::string& pattern) {
  if (endsWithNoCase(name, ".glb")) return ".glb";
  if (endsWithNoCase(name, ".obj")) return ".obj";
  return pattern.size() > 1 ? pattern.substr(1) : "";
}

namespace {

const SaveEnding kPositionEndings[] = {{".pos", ".pos", nullptr}};
const SaveEnding kRayEndings[] = {{".ray", ".ray", nullptr}};
const SaveEnding kImageEndings[] = {
    {".png", ".png", nullptr}, {".jpg", ".jpg", nullptr}, {".jpeg", ".jpg", nullptr}};
const SaveEnding kMeshEndings[] = {{".glb", ".glb", "glTF binary"},
                                   {".obj", ".obj", "Wavefront OBJ"}};
const SaveEnding kWalkEndings[] = {{".glb", ".glb", nullptr}};

template <int N>
constexpr SaveKind kindOf(const SaveEnding (&endings)[N], bool anyEnding) {
  return {endings, N, anyEnding};
}

// The entry for ending (any case), or null.
const SaveEnding* find(const SaveKind& kind, const std::string& ending) {
  for (int i = 0; i < kind.count; ++i) {
    const SaveEnding& e = kind.endings[i];
    if (ending.size() == std::strlen(e.ending) && endsWithNoCase(ending, e.ending)) return &e;
  }
  return nullptr;
}

}  // namespace

const SaveKind kPositionSave = kindOf(kPositionEndings, true);
const SaveKind kRaySave = kindOf(kRayEndings, true);
const SaveKind kImageSave = kindOf(kImageEndings, false);
const SaveKind kMeshSave = kindOf(kMeshEndings, false);
const SaveKind kWalkSave = kindOf(kWalkEndings, false);

std::string chooserFilters(const SaveKind& kind) {
  std::string filters;
  for (int i = 0; i < kind.count; ++i) {
    const SaveEnding& e = kind.endings[i];
    if (i > 0) filters += '\t';
    const std::string pattern = std::string("*") + e.ending;
    filters += e.label ? std::string(e.label) + " (" + pattern + ")" : pattern;
  }
  return filters;
}

std::string endingsText(const SaveKind& kind) {
  std::string text;
  for (int i = 0; i < kind.count; ++i) {
    if (i > 0) text += i + 1 == kind.count ? " or " : ", ";
    text += kind.endings[i].ending;
  }
  return text;
}

bool nameForSave(const SaveKind& kind, const std::string& chosen, const std::string& pattern,
                 std::string& name, std::string& format) {
  name = chosen;
  if (lacksEnding(chosen)) {
    const SaveEnding* e = pattern.size() > 1 ? find(kind, pattern.substr(1)) : nullptr;
    if (!e) e = &kind.endings[0];
    name += e->ending;
    format = e->format;
    return true;
  }
  const SaveEnding* e = find(kind, chosen.substr(chosen.rfind('.')));
  if (e) {
    format = e->format;
    return true;
  }
  format = kind.endings[0].format;
  return kind.anyEnding;
}

bool lacksEnding(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
