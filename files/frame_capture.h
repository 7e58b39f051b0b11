#pragma once

#include <string>
#include <vector>

class ModelerView;

// Draws one frame of view now, for an export or a read-back, outside the
// toolkit's redraw, at full detail: in the view's context, made current first
// when the view is shown (a chooser may have run its own event loop). A view
// that is not
// shown (drawn off screen) then counts as set up, as the toolkit's flush
// would leave it.
void drawExportFrame(ModelerView& view);

// Draws one frame of the view (drawExportFrame) into the buffer GL draws to
// (no swap) and reads it back: width x height RGB pixels, rows bottom-up,
// packed. Leaves GL's pack alignment at 1 and its pack row length at the
// view's width.
std::vector<unsigned char> captureFrame(ModelerView& view, int& width, int& height);

// The sample counts a smoothed frame may take.
constexpr int kFrameSampleCounts[] = {1, 2, 4, 8, 16};

// captureFrame with samples samples a pixel (one of kFrameSampleCounts; 1 is
// captureFrame itself): supersampling, as samples frames each drawn with the
// scene shifted by a sub-pixel offset of a regular grid (2: 2x1, 4: 2x2,
// 8: 4x2, 16: 4x4) and averaged, which is a frame drawn at the grid's times
// the pixels and box-filtered down, without the larger buffer.
std::vector<unsigned char> captureSmoothFrame(ModelerView& view, int samples, int& width,
                                              int& height);

// The read-back alone, from the current context's buffer readBuffer (a GL
// buffer name such as GL_BACK), in the same layout and with the same pack
// settings left behind.
std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height);
