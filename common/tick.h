#pragma once

// The animation tick: the redraw timer's period, what the walk advances by
// in a frame, and the step key times snap to. Times are whole milliseconds,
// so a tick's time is exact.
constexpr int kMillisecondsPerTick = 25;
constexpr double kSecondsPerTick = kMillisecondsPerTick / 1000.0;
constexpr int kTicksPerSecond = 1000 / kMillisecondsPerTick;
