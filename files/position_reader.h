#pragma once

#include <string_view>
#include <vector>

// One index and value pair of a position file, as read.
struct PositionPair {
  unsigned index;
  double value;  // within a float's range
};

// What a position file holds: the seven camera numbers (radians for the two
// angles) and the control pairs in file order, up to the first pair that
// cannot be read or whose index is out of range.
struct PositionFile {
  float elevation = 0.0f;
  float azimuth = 0.0f;
  float dolly = 0.0f;
  float twist = 0.0f;
  float lookAtX = 0.0f;
  float lookAtY = 0.0f;
  float lookAtZ = 0.0f;
  std::vector<PositionPair> pairs;
};

// Reads a position file's text as a formatted input stream does in the
// classic locale, whatever the user's locale: numbers are separated by any
// white space, and each read takes the longest number at the front of what
// is left ("1.5abc" reads 1.5 and the next read fails on "abc"; "0x1p3" reads
// 0). A value is read in double precision, so a saved file opens to the very
// decimals it holds and saves again to the same bytes; one too large for a float
// fails, one too small becomes zero or subnormal; "nan" and "inf" are not
// numbers. An index is read as an unsigned integer, so a negative one counts
// as out of range.
// The pairs stop at the first index that is not below controlCount, or that
// or its value cannot be read; later pairs for the same index are kept, so
// applying them in order lets the later win.
// False, with out untouched, when the seven camera numbers cannot all be read.
bool parsePositionFile(std::string_view text, unsigned controlCount, PositionFile& out);
