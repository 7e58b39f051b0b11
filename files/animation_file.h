#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/pose_keys.h"

// Animation files (*.anim): text, the same bytes in every locale.
//   QUORIN-ANIMATION 1
//   key SECONDS linear|smooth       one line a key, keys in time order,
//   INDEX VALUE                     then its 17 controls as a position file
//   ...                             writes them ("%d %f"), index 0 to 16
// SECONDS is written with three decimals: a key's time is whole
// milliseconds.

// The most an animation file may hold: some 16000 keys.
constexpr std::size_t kMaxAnimationFileBytes = 4 * 1024 * 1024;

std::string formatAnimationFile(const PoseKeys& keys);

// Reads the text strictly: every line is the header, a key line or a
// control line of the key before it, in that order; blank lines are
// skipped; a time is rounded to the millisecond. False, with out untouched
// and error "line N: ..." (when given), for anything else, for two keys at
// one time or out of order, for a key without all its control lines, and
// for a number that is not finite or lies beyond kPositionValueLimit (a
// time must lie from 0 to 1000000 seconds).
bool parseAnimationFile(std::string_view text, PoseKeys& out, std::string* error = nullptr);

// Reads path as readPositionFileText does (a regular file, within
// kMaxAnimationFileBytes) and parses it. False, out untouched, with the
// reason, a short phrase fit for a message.
bool readAnimationFile(const std::string& path, PoseKeys& out, std::string& reason);

// Writes keys to path through the safe-save routine. False when the file
// could not be written completely; an existing file is then left as it was.
bool saveAnimationFile(const std::string& path, const PoseKeys& keys);
