/*
 * Converts pose keys to and from a line-based text format. formatAnimationFile writes a header,
 * then for each key its key line, a camera line if it has one, and its control lines.
 * parseAnimationFile reads the same order back, filling the last key of a local list and using
 * nextControl to know which control line is due. The first bad line ends the parse with a message,
 * and the caller's keys are replaced only after the whole text has passed. Reading and saving wrap
 * these two in a size-bounded read and a safe save.
 */
#include "files/animation_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/number_text.h"
#include "common/safe_save.h"
#include "files/position_file.h"
#include "files/position_reader.h"

namespace {

// Also quoted in refusals. The parser compares the word and the version as separate tokens, so a
// change here needs one there too.
const char kHeader[] = "QUORIN-ANIMATION 1";
const char kCameraHeader[] = "QUORIN-ANIMATION 2";

// The controls the character had when this format was made. A key of such a
// file still opens once controls are added: the added ones take their
// start-up values.
constexpr int kFirstFormatControls = 17;
static_assert(ControlIndexCount >= kFirstFormatControls, "controls are only ever added");

// Whether a key that got lines for controls 0 to lines - 1 is whole; if so
// the controls it lacks are set to their start-up values.
bool completeKey(PoseKey& key, int lines) {
  // Were there 20 controls, a key with 17 or 20 lines would pass and one with 18 would be refused.
  // With all lines present the loop below does nothing.
  if (lines != ControlIndexCount && lines != kFirstFormatControls) return false;
  const ControlSpec* specs = characterControls();
  for (int i = lines; i < ControlIndexCount; ++i)
    key.values[static_cast<std::size_t>(i)] = specs[i].value;
  return true;
}

// Seconds with three decimals, from whole milliseconds: no rounding.
std::string secondsText(int milliseconds) {
  // 1050 gives "1.050": the padding to three digits keeps it apart from 1.5. The count must not be
  // negative, as % would then put a sign among the decimals.
  char text[32];
  std::snprintf(text, sizeof text, "%d.%03d", milliseconds / 1000, milliseconds % 1000);
  return text;
}

// The views point into the caller's text and last only as long as it does. Since '\r' counts as
// blank, lines with Windows endings split the same way: "3\t0.5\r" gives "3" and "0.5".
std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  const auto blank = [&](std::size_t k) {
    const char c = line[k];
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  while (i < line.size()) {
    while (i < line.size() && blank(i)) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(i)) ++i;
    // Trailing blanks leave i equal to start, so no empty token is added and a blank line gives an
    // empty list.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool readDouble(std::string_view token, double& value) { return parseDecimal(token, value); }

// The whole token must be the number: "12x" stops before the end and is refused, as is a value too
// large for int.
bool readIndex(std::string_view token, int& value) {
  const char* end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Returns false so that the parser can refuse and return in one statement. A null error pointer
// drops the message but not the refusal.
class Refusal {
 public:
  explicit Refusal(std::string* error) : error_(error) {}
  bool operator()(std::size_t line, const std::string& what) const {
    if (error_) *error_ = "line " + std::to_string(line) + ": " + what;
    return false;
  }

 private:
  std::string* error_;
};

std::string quoted(std::string_view text) {
  // Long or binary junk is cut for the message.
  std::string shown;
  // The cast keeps bytes from 0x80 up, such as UTF-8 letters, as they are; where char is signed
  // they would be negative and turn into '?'.
  for (char c : text.substr(0, 40))
    shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return "'" + shown + (text.size() > 40 ? "...'" : "'");
}

}  // namespace

std::string formatAnimationFile(const PoseKeys& keys) {
  // Version 1 while no key holds a camera, so such files stay as they were.
  std::string text = std::string(keys.anyCamera() ? kCameraHeader : kHeader) + "\n";
  for (const PoseKey& key : keys.keys()) {
    text += "key " + secondsText(key.milliseconds) +
            (key.ease == KeyEase::Smooth ? " smooth\n"
             : key.ease == KeyEase::Step ? " step\n"
                                         : " linear\n");
    // The camera line has to come before the control lines, the only place where the parser
    // accepts it. A key without a camera simply has none, even in a version 2 file.
    if (key.hasCamera) {
      const KeyCamera& c = key.camera;
      const float numbers[7] = {c.elevation, c.azimuth, c.dolly,  c.twist,
                                c.lookAtX,   c.lookAtY, c.lookAtZ};
      text += "camera " + formatCameraNumbers(numbers) + "\n";
    }
    text += formatControlLines(key.values.data(), key.values.size());
  }
  return text;
}

bool parseAnimationFile(std::string_view text, PoseKeys& out, std::string* error) {
  const Refusal refuse(error);
  // The bounds are spelled out here while the tests use kPositionValueLimit, so the two must be
  // changed together.
  const std::string rule =
      "; an animation file's numbers must be finite and lie between -1000000 and 1000000";
  std::vector<PoseKey> keys;
  // A key line sets this to 0 and each control line adds one, so it is also the number of control
  // lines the last key has received.
  int nextControl = ControlIndexCount;  // the control line the current key waits for
  bool header = false;
  bool cameras = false;  // version 2
  std::size_t lineNumber = 0;
  // Some editors start a UTF-8 file with a byte-order mark.
  std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // For a last line without a newline, end is the text's size, so start passes it and the loop
    // stops.
    start = end + 1;
    // Blank lines are counted too, so the numbers in messages match those an editor shows.
    ++lineNumber;
    const std::vector<std::string_view> t = tokens(line);
    if (t.empty()) continue;

    // The header
    if (!header) {
      if (t.size() != 2 || t[0] != "QUORIN-ANIMATION")
        return refuse(lineNumber, "not an animation file: it does not start with " +
                                      std::string(kHeader));
      cameras = t[1] == "2";
      if (t[1] != "1" && !cameras)
        return refuse(lineNumber, "version " + quoted(t[1]) + " is not one this program reads");
      header = true;
      continue;
    }

    // A key line
    if (t[0] == "key") {
      // A key is known to be finished only when the next one starts, so the previous key is
      // checked here; the last one is checked after the loop.
      if (!keys.empty() && !completeKey(keys.back(), nextControl))
        return refuse(lineNumber, "the key at " + secondsText(keys.back().milliseconds) +
                                      " s has no line for control " + std::to_string(nextControl));
      if (t.size() != 3)
        return refuse(lineNumber,
                      "a key line is 'key SECONDS linear', 'key SECONDS smooth' or "
                      "'key SECONDS step', not " +
                          quoted(line));
      double seconds = 0;
      // Written as a negated range so that NaN, which fails every comparison, is refused as well.
      if (!readDouble(t[1], seconds) || !(seconds >= 0 && seconds <= 1e6))
        return refuse(lineNumber, "a key's time is " + quoted(t[1]) +
                                      "; it must be a number of seconds from 0 to 1000000");
      if (keys.size() == kMaxKeys)
        return refuse(lineNumber, "more than " + std::to_string(kMaxKeys) +
                                      " keys, the most the program holds");
      PoseKey key;
      // Rounded rather than cut: 1.005 * 1000 falls just below 1005 in binary and would lose a
      // millisecond. The limit of 1000000 seconds gives 1000000000, which fits a 32-bit int.
      key.milliseconds = static_cast<int>(std::lround(seconds * 1000));
      if (t[2] == "linear")
        key.ease = KeyEase::Linear;
      else if (t[2] == "smooth")
        key.ease = KeyEase::Smooth;
      else if (t[2] == "step")
        key.ease = KeyEase::Step;
      else
        return refuse(lineNumber, "unknown mode " + quoted(t[2]) + " (linear, smooth or step)");
      // Compared after rounding to milliseconds, so 1.0001 and 1.0004 both become 1000 and the
      // second is refused as a duplicate.
      if (!keys.empty() && key.milliseconds <= keys.back().milliseconds)
        return refuse(lineNumber,
                      key.milliseconds == keys.back().milliseconds
                          ? "a second key at " + secondsText(key.milliseconds) + " s"
                          : "the key at " + secondsText(key.milliseconds) +
                                " s comes after the key at " +
                                secondsText(keys.back().milliseconds) +
                                " s; keys go in time order");
      // Added only once the whole line has passed; the camera and control lines that follow write
      // into keys.back().
      keys.push_back(key);
      nextControl = 0;
      continue;
    }

    // The camera line of the current key
    if (t[0] == "camera" && cameras) {
      // nextControl is above 0 once a control line has been read, and hasCamera catches a second
      // camera line.
      if (keys.empty() || nextControl != 0 || keys.back().hasCamera)
        return refuse(lineNumber, "a camera line belongs right after its key line, not here");
      if (t.size() != 8)
        return refuse(lineNumber, "a camera line is 'camera' and seven numbers, not " +
                                      quoted(line));
      // The order must match the array in formatAnimationFile, or saved cameras would load with
      // their numbers swapped. The pointers stay valid because no key is added while they are in
      // use.
      float* const numbers[7] = {&keys.back().camera.elevation, &keys.back().camera.azimuth,
                                 &keys.back().camera.dolly,     &keys.back().camera.twist,
                                 &keys.back().camera.lookAtX,   &keys.back().camera.lookAtY,
                                 &keys.back().camera.lookAtZ};
      for (std::size_t i = 0; i < 7; ++i) {
        double value = 0;
        if (!readDouble(t[i + 1], value) || !std::isfinite(value) ||
            !(std::fabs(value) <= kPositionValueLimit))
          return refuse(lineNumber, "camera number " + std::to_string(i + 1) + " is " +
                                        quoted(t[i + 1]) + rule);
        *numbers[i] = static_cast<float>(value);
      }
      keys.back().hasCamera = true;
      continue;
    }

    // A control line of the current key
    if (keys.empty())
      return refuse(lineNumber, "expected 'key SECONDS linear|smooth|step', not " + quoted(line));
    int index = -1;
    if (t.size() != 2 || !readIndex(t[0], index))
      return refuse(lineNumber, "expected a key line or a control line 'INDEX VALUE', not " +
                                    quoted(line));
    // Lines must come in index order without gaps or repeats: after control 4 only control 5 is
    // accepted. The first case keeps the write below inside the key's values.
    if (nextControl >= ControlIndexCount || index != nextControl)
      return refuse(lineNumber,
                    nextControl >= ControlIndexCount
                        ? "the key at " + secondsText(keys.back().milliseconds) +
                              " s has all its controls already, then " + quoted(line)
                        : "expected the line of control " + std::to_string(nextControl) +
                              " of the key at " + secondsText(keys.back().milliseconds) +
                              " s, not " + quoted(line));
    double value = 0;
    if (!readDouble(t[1], value) || !std::isfinite(value) ||
        !(std::fabs(value) <= kPositionValueLimit))
      return refuse(lineNumber,
                    "the value of control " + std::to_string(index) + " is " + quoted(t[1]) + rule);
    keys.back().values[static_cast<std::size_t>(index)] = value;
    ++nextControl;
  }
  // Reached by an empty text or one of blank lines alone. A header with no keys after it is
  // accepted and gives an empty set.
  if (!header)
    return refuse(lineNumber + 1, "not an animation file: it does not start with " +
                                      std::string(kHeader));
  if (!keys.empty() && !completeKey(keys.back(), nextControl))
    return refuse(lineNumber + 1, "the file ends before control " + std::to_string(nextControl) +
                                      " of the key at " + secondsText(keys.back().milliseconds) +
                                      " s");
  // Built apart from out, so a refusal by assign still leaves the caller's keys as they were.
  PoseKeys parsed;
  if (!parsed.assign(std::move(keys))) return refuse(lineNumber, "keys out of order");
  out = std::move(parsed);
  return true;
}

// The parse runs only if the read succeeded, and whichever step fails leaves its message in
// reason.
bool readAnimationFile(const std::string& path, PoseKeys& out, std::string& reason) {
  std::string text;
  return readBoundedFile(path, kMaxAnimationFileBytes, "an animation file", text, reason) &&
         parseAnimationFile(text, out, &reason);
}

// The text is complete in memory before the save starts, so formatting never leaves a half-written
// file.
WriteResult saveAnimationFile(const std::string& path, const PoseKeys& keys) {
  const std::string text = formatAnimationFile(keys);
  return saveFileSafely(path, text.data(), text.size());
}
