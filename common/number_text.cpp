/*
 * Parses a whole text as a double with std::from_chars, which ignores the locale; typed text first
 * has its commas turned into points.
 */
#include "common/number_text.h"

#include <charconv>
#include <string>

bool parseDecimal(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  double parsed = 0;
  const auto result = std::from_chars(text.data(), end, parsed);
  // "1.5x" parses but stops at the x, so the end is checked too.
  if (result.ec != std::errc() || result.ptr != end) return false;
  value = parsed;
  return true;
}

bool parseTypedNumber(std::string_view text, double& value) {
  std::string point(text);
  for (char& c : point)
    if (c == ',') c = '.';
  return parseDecimal(point, value);
}
