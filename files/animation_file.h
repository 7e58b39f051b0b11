#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/pose_keys.h"
#include "common/write_result.h"

// Animation files (*.anim): text, the same bytes in every locale.
//   QUORIN-ANIMATION 1
//   key SECONDS linear|smooth|step  one line a key, keys in time order,
//   INDEX VALUE                     then its 17 controls as a position file
//   ...                             writes them ("%d %f"), index 0 to 16
// SECONDS is written with three decimals: a key's time is whole
// milliseconds. Version 2 is the same but for keys that hold the camera: a
// line "camera E A D T X Y Z", the seven numbers of a position file's first
// line, right after their key line. A file without camera keys is written
// as version 1.

// The longest text the writer gives a key: "key 1000000.000 smooth\n" (23
// bytes; linear is as long, step shorter), a camera line "camera" and seven
// " -1000000.000000" and "\n" (7 + 7 * 16 bytes), then 17 control lines of
// at most "16 -1000000.000000\n" (18 bytes for the ten one-digit indices, 19
// for the rest), since every number lies within kPositionValueLimit.
constexpr std::size_t kMaxAnimationKeyBytes = 23 + 7 + 7 * 16 + 10 * 18 + 7 * 19;
// The most an animation file may hold: the header line and kMaxKeys keys of
// the longest text, so that whatever the program writes it reads back
// (22750019 bytes, about 22 MiB); both headers are as long.
constexpr std::size_t kMaxAnimationFileBytes =
    sizeof "QUORIN-ANIMATION 1\n" - 1 + kMaxKeys * kMaxAnimationKeyBytes;

std::string formatAnimationFile(const PoseKeys& keys);

// Reads the text strictly: every line is the header, a key line or a
// control line of the key before it, in that order; blank lines are
// skipped; a time is rounded to the millisecond. False, with out untouched
// and error "line N: ..." (when given), for anything else, for two keys at
// one time or out of order, for a key without all its control lines, and
// for a number that is not finite or lies beyond kPositionValueLimit (a
// time must lie from 0 to 1000000 seconds), and for more than kMaxKeys
// keys, and in version 2 for a camera line anywhere but right after its key
// line or with numbers beyond the same bound. A UTF-8 byte-order mark before the header is skipped.
bool parseAnimationFile(std::string_view text, PoseKeys& out, std::string* error = nullptr);

// Reads path as readPositionFileText does (a regular file, within
// kMaxAnimationFileBytes) and parses it. False, out untouched, with the
// reason, a short phrase fit for a message.
bool readAnimationFile(const std::string& path, PoseKeys& out, std::string& reason);

// Writes keys to path through the safe-save routine. A file that could not be
// written completely leaves an existing file as it was.
WriteResult saveAnimationFile(const std::string& path, const PoseKeys& keys);
