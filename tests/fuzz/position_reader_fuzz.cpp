// libFuzzer target for the position-file reader. Besides memory errors it
// checks what every reading must satisfy: indexes in range, finite values,
// and line breaks that mean nothing more than any other white space.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/position_reader.h"

namespace {

bool sameFile(const PositionFile& a, const PositionFile& b) {
  if (a.pairs.size() != b.pairs.size()) return false;
  for (std::size_t i = 0; i < a.pairs.size(); ++i)
    if (a.pairs[i].index != b.pairs[i].index || !(a.pairs[i].value == b.pairs[i].value))
      return false;
  return a.elevation == b.elevation && a.azimuth == b.azimuth && a.dolly == b.dolly &&
         a.twist == b.twist && a.lookAtX == b.lookAtX && a.lookAtY == b.lookAtY &&
         a.lookAtZ == b.lookAtZ;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const unsigned count = size > 0 ? data[0] % 20 : 17;

  PositionFile file;
  const bool readable = parsePositionFile(text, count, file);
  if (!readable) {
    if (!file.pairs.empty()) std::abort();
  } else {
    for (float v : {file.elevation, file.azimuth, file.dolly, file.twist, file.lookAtX,
                    file.lookAtY, file.lookAtZ})
      if (!std::isfinite(v)) std::abort();
    for (const PositionPair& pair : file.pairs)
      if (pair.index >= count || !std::isfinite(pair.value)) std::abort();
  }

  std::string flat = text;
  for (char& c : flat)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  PositionFile flatFile;
  if (parsePositionFile(flat, count, flatFile) != readable) std::abort();
  if (readable && !sameFile(file, flatFile)) std::abort();
  return 0;
}
