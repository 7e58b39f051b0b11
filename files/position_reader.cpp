#include "files/position_reader.h"

#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <utility>

bool parsePositionFile(std::string_view text, unsigned controlCount, PositionFile& out) {
  // A formatted stream in the classic locale: the point stays a point
  // whatever the user's locale, and each read takes the longest number at
  // the front of the text, as the format has always been read.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());

  // The seven camera numbers, all or nothing
  PositionFile file;
  in >> file.elevation >> file.azimuth >> file.dolly >> file.twist >> file.lookAtX >>
      file.lookAtY >> file.lookAtZ;
  if (in.fail()) return false;

  // Control pairs up to the first that cannot be read or is out of range
  PositionPair pair;
  while (in >> pair.index >> pair.value) {
    if (pair.index >= controlCount || !(std::fabs(pair.value) <= FLT_MAX)) break;
    file.pairs.push_back(pair);
  }

  out = std::move(file);
  return true;
}
