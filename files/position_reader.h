#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/key_camera.h"

// One index and value pair of a position file, as read.
struct PositionPair {
  unsigned index;
  double value;  // within kPositionValueLimit
};

// What a position file holds: the seven camera numbers (radians for the two
// angles) and the control pairs in file order, up to the first pair that
// cannot be read or whose index is out of range.
struct PositionFile : KeyCamera {
  std::vector<PositionPair> pairs;
};

// The most a position file may hold. A real one holds a few hundred bytes;
// the limit keeps an endless stream or a huge file from taking the memory.
constexpr std::size_t kMaxPositionFileBytes = 1024 * 1024;

// The largest magnitude a camera number or a control value may have. Within
// it the camera's eye, its look-at matrix and every transform of the figure
// stay finite, also after a jump pose multiplies Height by Jump (about 1e11
// at most), and comfortably inside single precision. It is far beyond any
// slider and beyond anything the program reaches in use (a jump puts PosY at
// 6, the walk takes a thigh past its slider), so what it saves reads back.
constexpr float kPositionValueLimit = 1e6f;

// Reads the whole file at path into text. It opens the file once, without
// blocking, and refuses anything that is not a regular file (a FIFO would
// wait for a writer, a device may never end) and anything larger than
// kMaxPositionFileBytes. False with a short reason in error ("No such file or
// directory", "not a regular file but a FIFO", ...); text is then unspecified.
bool readPositionFileText(const std::string& path, std::string& text, std::string& error);

// The same for any small text file: maxBytes at most, and a file too large
// is "larger than <maxBytes> bytes, the most <kind> may hold".
bool readBoundedFile(const std::string& path, std::size_t maxBytes, const char* kind,
                     std::string& text, std::string& error);

// Reads a position file's text as a formatted input stream does in the
// classic locale, whatever the user's locale: numbers are separated by any
// white space, and each read takes the longest number at the front of what
// is left ("1.5abc" reads 1.5 and the next read fails on "abc"; "0x1p3" reads
// 0). A camera number is read to single precision, as the camera keeps it; a
// control value is read in double precision, so a saved file opens to the
// very decimals it holds and saves again to the same bytes. One too small
// becomes zero or subnormal. An index is read as an unsigned integer, so a
// negative one counts as out of range.
// The pairs stop at the first index that is not below controlCount, or that
// or its value cannot be read; later pairs for the same index are kept, so
// applying them in order lets the later win.
// False, with out untouched and the reason in error (when given), when the
// seven camera numbers cannot all be read, or when a camera number or the
// value of a pair that would be applied is not finite ("nan", "inf"), too
// large for single precision, or beyond kPositionValueLimit.
bool parsePositionFile(std::string_view text, unsigned controlCount, PositionFile& out,
                       std::string* error = nullptr);
