#include "files/position_reader.h"

#include <charconv>
#include <system_error>

namespace {

// White space as the classic locale has it, whatever the user's locale.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the text into white-space-separated tokens, one at a time.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool next(std::string_view& token) {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
    token = text_.substr(start, pos_ - start);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// [+-]? (digits [. digits*] | . digits) ([eE] [+-]? digits)?, the whole token.
// Sets leadExponent to the decimal exponent of the first significant digit
// (meaningful only for a non-zero mantissa), which tells an overflow from an
// underflow.
bool isDecimalNumber(std::string_view s, long& leadExponent) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  long intDigits = 0;      // integer digits from the first non-zero one on
  long zerosAfterPoint = 0;  // fraction zeros before the first non-zero digit
  bool significant = false;
  std::size_t mantissaDigits = 0;
  for (; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) {
    if (s[i] != '0') significant = true;
    if (significant && intDigits < 1000000) ++intDigits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) {
      if (!significant && s[i] == '0' && zerosAfterPoint < 1000000) ++zerosAfterPoint;
      else significant = true;
    }
  }
  if (mantissaDigits == 0) return false;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size() || !isDigit(s[i])) return false;
    for (; i < s.size() && isDigit(s[i]); ++i)
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
    if (negative) exponent = -exponent;
  }
  if (i != s.size()) return false;
  leadExponent = (intDigits > 0 ? intDigits - 1 : -(zerosAfterPoint + 1)) + exponent;
  return true;
}

bool readFloat(std::string_view s, float& out) {
  long leadExponent = 0;
  if (!isDecimalNumber(s, leadExponent)) return false;
  const bool negative = s[0] == '-';
  if (s[0] == '+') s.remove_prefix(1);  // from_chars takes no '+'
  float value = 0.0f;
  const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    if (leadExponent >= 0) return false;  // too large for a float
    value = negative ? -0.0f : 0.0f;      // too small: rounds to zero
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return false;
  }
  out = value;
  return true;
}

// An index below controlCount, or false.
bool readIndex(std::string_view s, unsigned controlCount, unsigned& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || !isDigit(s[0])) return false;
  unsigned long long value = 0;
  const std::from_chars_result r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || value >= controlCount) return false;
  out = static_cast<unsigned>(value);
  return true;
}

}  // namespace

bool parsePositionFile(std::string_view text, unsigned controlCount, PositionFile& out) {
  Tokens tokens(text);
  std::string_view token;

  // The seven camera numbers, all or nothing
  PositionFile file;
  float* const camera[] = {&file.elevation, &file.azimuth, &file.dolly, &file.twist,
                           &file.lookAtX, &file.lookAtY, &file.lookAtZ};
  for (float* field : camera)
    if (!tokens.next(token) || !readFloat(token, *field)) return false;

  // Control pairs up to the first that cannot be read or is out of range
  PositionPair pair;
  while (tokens.next(token) && readIndex(token, controlCount, pair.index) && tokens.next(token) &&
         readFloat(token, pair.value))
    file.pairs.push_back(pair);

  out = std::move(file);
  return true;
}
