#pragma once

// What Save Position File writes right after start-up: the new camera and
// the character's controls at their initial values.
inline constexpr char kStartupPositionFile[] =
    "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000\n"
    "0 0.000000\n1 0.000000\n2 0.000000\n3 3.000000\n4 0.500000\n5 0.000000\n"
    "6 0.000000\n7 20.000000\n8 0.000000\n9 0.000000\n10 20.000000\n11 0.000000\n"
    "12 0.000000\n13 0.000000\n14 0.000000\n15 0.000000\n16 0.000000\n";
