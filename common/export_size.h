#pragma once

// Exports of more frames than this are confirmed in the program before any
// work starts, and quorin-render states their size: at 40 a second it is
// 42 minutes of animation, hours of rendering and, at the view's size, some
// 5 GB of PNG frames.
constexpr long kLargeExportFrames = 100000;
