#include "files/position_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace {

const char* const kCameraNumbers[7] = {"the camera's elevation", "the camera's azimuth",
                                       "the camera's dolly",     "the camera's twist",
                                       "the camera's look-at x", "the camera's look-at y",
                                       "the camera's look-at z"};

const char* fileTypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

enum class NumberRead { Ok, NotANumber, OutOfRange };

// One float or double from in. Text the stream does not take for a number
// but that names one no file may hold ("nan", "-inf", "1e39" for a float) is
// OutOfRange rather than NotANumber, so that it refuses the file instead of
// ending the pairs. shown receives the number's text for a message.
template <typename Number>
NumberRead readNumber(std::istringstream& in, std::string_view text, Number& value,
                      std::string& shown) {
  in >> std::ws;
  const std::streamoff start = in.tellg();
  if (in >> value) {
    if (std::fabs(value) <= kPositionValueLimit) return NumberRead::Ok;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    shown = buffer;
    return NumberRead::OutOfRange;
  }
  if (start < 0 || static_cast<std::size_t>(start) >= text.size()) return NumberRead::NotANumber;
  std::size_t end = static_cast<std::size_t>(start);
  while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
  shown = std::string(text.substr(static_cast<std::size_t>(start), end - start));
  // A failed read stores the type's maximum when the number overflowed.
  if (std::fabs(value) == std::numeric_limits<Number>::max()) return NumberRead::OutOfRange;
  std::size_t i = 0;
  if (i < shown.size() && (shown[i] == '+' || shown[i] == '-')) ++i;
  const auto startsWith = [&](const char* word) {
    for (std::size_t k = 0; word[k]; ++k)
      if (i + k >= shown.size() ||
          std::tolower(static_cast<unsigned char>(shown[i + k])) != word[k])
        return false;
    return true;
  };
  return startsWith("nan") || startsWith("inf") ? NumberRead::OutOfRange : NumberRead::NotANumber;
}

bool refuse(std::string* error, const std::string& subject, const std::string& shown) {
  if (error)
    *error = subject + " is " + shown +
             "; a position file's numbers must be finite and lie between -1000000 and 1000000";
  return false;
}

}  // namespace

bool readPositionFileText(const std::string& path, std::string& text, std::string& error) {
  return readBoundedFile(path, kMaxPositionFileBytes, "a position file", text, error);
}

bool readBoundedFile(const std::string& path, std::size_t maxBytes, const char* kind,
                     std::string& text, std::string& error) {
  const std::string tooLarge = "larger than " +
                               (maxBytes % (1024 * 1024) == 0
                                    ? std::to_string(maxBytes / (1024 * 1024)) + " MiB (" +
                                          std::to_string(maxBytes) + " bytes)"
                                    : std::to_string(maxBytes) + " bytes") +
                               ", the most " + kind + " may hold";
  // Non-blocking, so that opening a FIFO returns at once; the type check
  // then refuses it before anything waits on it.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = std::string("not a regular file but ") + fileTypeName(st.st_mode);
    close(fd);
    return false;
  }
  if (st.st_size > static_cast<off_t>(maxBytes)) {
    error = tooLarge;
    close(fd);
    return false;
  }

  // One byte more than the limit tells a file that grew while being read.
  text.assign(maxBytes + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t n = read(fd, &text[size], text.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  close(fd);
  if (size > maxBytes) {
    error = tooLarge;
    return false;
  }
  text.resize(size);
  return true;
}

bool parsePositionFile(std::string_view text, unsigned controlCount, PositionFile& out,
                       std::string* error) {
  // A formatted stream in the classic locale: the point stays a point
  // whatever the user's locale, and each read takes the longest number at
  // the front of the text, as the format has always been read.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  std::string shown;

  // The seven camera numbers, all or nothing
  PositionFile file;
  float* const camera[7] = {&file.elevation, &file.azimuth, &file.dolly,  &file.twist,
                            &file.lookAtX,   &file.lookAtY, &file.lookAtZ};
  for (int i = 0; i < 7; ++i) {
    switch (readNumber(in, text, *camera[i], shown)) {
      case NumberRead::Ok:
        break;
      case NumberRead::NotANumber:
        if (error) *error = "not a position file: it does not start with seven camera numbers";
        return false;
      case NumberRead::OutOfRange:
        return refuse(error, kCameraNumbers[i], shown);
    }
  }

  // Control pairs up to the first that cannot be read or is out of range
  PositionPair pair;
  while (in >> pair.index) {
    const NumberRead read = readNumber(in, text, pair.value, shown);
    if (read == NumberRead::NotANumber || pair.index >= controlCount) break;
    if (read == NumberRead::OutOfRange)
      return refuse(error, "the value of control " + std::to_string(pair.index), shown);
    file.pairs.push_back(pair);
  }

  out = std::move(file);
  return true;
}
