#pragma once

#include <string_view>

// Numbers as people and files write them, the same in every locale.

// The whole text as one decimal number: digits with an optional '-', a
// '.' and an exponent ("1.5", "-.25", "2e-3", "7."); no '+', no blanks, no
// hex. "inf" and "nan" read as such for the caller's range check to refuse.
// False, value untouched, for anything else. The animation file's numbers
// are read so.
bool parseDecimal(std::string_view text, double& value);

// A number typed into a box: as parseDecimal, but a ',' is read as the
// decimal point, as many keyboards and locales write it ("1,5" is 1.5).
bool parseTypedNumber(std::string_view text, double& value);
