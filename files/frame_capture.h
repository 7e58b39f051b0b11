#pragma once

#include <string>
#include <vector>

class ModelerView;

// Draws one frame of the shown view into its back buffer (no swap) and reads
// it back: width x height RGB pixels, rows bottom-up, packed. Leaves GL's
// pack alignment at 1 and its pack row length at the view's width.
std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height);

// The read-back alone, from the current context's buffer readBuffer (a GL
// buffer name such as GL_BACK), in the same layout and with the same pack
// settings left behind.
std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height);
