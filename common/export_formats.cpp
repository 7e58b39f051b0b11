/*
 * Answers questions about export formats from one constant table expanded from
 * QUORIN_EXPORT_FORMATS. A row's blank-separated endings are split afresh whenever they are
 * needed, and lookups by name or extension scan the rows in table order, so the first match wins.
 * Choosing the name to save under builds on those lookups, and the message and filter texts walk
 * the same rows, so a new row reaches them without further code here.
 */
#include "common/export_formats.h"

#include <cassert>
#include <sstream>
#include <vector>

#include "common/file_names.h"

namespace {

bool isStill(const ExportFormat& format) {
  return format.command != ExportCommand::WalkCycle && format.command != ExportCommand::Animation;
}

// The writer argument is dropped in the expansion, so no declaration of the writers is needed
// here.
#define QUORIN_FORMAT_ROW(id, command, endings, label, what, writer) \
  {OutputFormat::id, ExportCommand::command, endings, label, what},
const ExportFormat kFormats[] = {QUORIN_EXPORT_FORMATS(QUORIN_FORMAT_ROW)};
#undef QUORIN_FORMAT_ROW

std::vector<std::string> endingsOf(const ExportFormat& format) {
  std::vector<std::string> out;
  std::istringstream words(format.endings);
  for (std::string ending; words >> ending;) out.push_back(ending);
  return out;
}

// a, b or c
std::string listText(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item gets "or" and the ones between a comma; a single item stands alone.
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

// front() needs at least one ending, so no row's endings may be blank.
std::string ExportFormat::ending() const { return endingsOf(*this).front(); }

bool ExportFormat::named(const std::string& name) const {
  for (const std::string& ending : endingsOf(*this))
    if (endsWithNoCase(name, ending.c_str())) return true;
  return false;
}

const ExportFormat& exportFormat(OutputFormat id) {
  // The enum and the table expand from the same rows, so an id's value is its row's index.
  const ExportFormat& format = kFormats[static_cast<int>(id)];
  assert(format.id == id && "the rows are in the enum's order");
  return format;
}

const ExportFormat* formatNamed(ExportCommand command, const std::string& name) {
  for (const ExportFormat& format : kFormats)
    if (format.command == command && format.named(name)) return &format;
  return nullptr;
}

// Leaving out the moving formats settles shared endings: "a.html" gives WebPage, not
// AnimatedWebPage, and "a.glb" gives Glb, not WalkCycle.
const ExportFormat* stillFormatNamed(const std::string& name) {
  for (const ExportFormat& format : kFormats)
    if (isStill(format) && format.named(name)) return &format;
  return nullptr;
}

std::string extensionFor(ExportCommand command, const std::string& name,
                         const std::string& pattern) {
  if (const ExportFormat* format = formatNamed(command, name)) return format->ending();
  // The size check also keeps an empty pattern from substr(1), which would throw.
  return pattern.size() > 1 ? pattern.substr(1) : "";
}

// The comparison is exact, so ".PNG" finds nothing here although formatNamed would accept it.
const ExportFormat* formatOfExtension(ExportCommand command, const std::string& extension) {
  for (const ExportFormat& format : kFormats)
    if (format.command == command)
      for (const std::string& ending : endingsOf(format))
        if (ending == extension) return &format;
  return nullptr;
}

const ExportFormat* formatToSave(ExportCommand command, const std::string& chosen,
                                 const std::string& pattern, std::string& name) {
  name = chosen;
  // Any dot in the last component counts as an ending: "walk.v2" gives null unless a format has
  // ".v2", and name then holds chosen unchanged.
  if (!lacksEnding(chosen)) return formatNamed(command, chosen);
  if (pattern.size() > 1)
    if (const ExportFormat* format = formatOfExtension(command, pattern.substr(1))) {
      name += pattern.substr(1);
      return format;
    }
  // The pattern was no help, as with "*", so the command's first row decides: for Mesh, "figure"
  // becomes "figure.glb".
  for (const ExportFormat& format : kFormats) {
    if (format.command != command) continue;
    name += format.ending();
    return &format;
  }
  return nullptr;
}

std::string chooserFilter(ExportCommand command) {
  std::string filters;
  for (const ExportFormat& format : kFormats) {
    if (format.command != command) continue;
    for (const std::string& ending : endingsOf(format)) {
      if (!filters.empty()) filters += '\t';
      const std::string pattern = "*" + ending;
      filters += *format.label ? std::string(format.label) + " (" + pattern + ")" : pattern;
    }
  }
  return filters;
}

std::string endingsText(ExportCommand command) {
  std::vector<std::string> endings;
  for (const ExportFormat& format : kFormats)
    if (format.command == command)
      for (const std::string& ending : endingsOf(format)) endings.push_back(ending);
  return listText(endings);
}

std::string stillEndingsText() {
  std::vector<std::string> endings;
  for (const ExportFormat& format : kFormats) {
    if (!isStill(format)) continue;
    for (const std::string& ending : endingsOf(format)) {
      bool seen = false;
      for (const std::string& e : endings) seen = seen || e == ending;
      if (!seen) endings.push_back(ending);
    }
  }
  return listText(endings);
}
