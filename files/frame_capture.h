#pragma once

#include <string>
#include <vector>

class Scene;

// Draws one frame of view now, for an export or a read-back, outside any
// redraw, at full detail (Scene::drawFrameNow).
void drawExportFrame(Scene& view);

// Draws one frame of the view (drawExportFrame) into the buffer GL draws to
// (no swap) and reads it back: width x height RGB pixels, rows bottom-up,
// packed. Leaves GL's pack alignment at 1 and its pack row length at the
// view's width.
std::vector<unsigned char> captureFrame(Scene& view, int& width, int& height);

// The sample counts a smoothed frame may take.
constexpr int kFrameSampleCounts[] = {1, 2, 4, 8, 16};

// captureFrame with samples samples a pixel (one of kFrameSampleCounts; 1 is
// captureFrame itself): supersampling, as samples frames each drawn with the
// scene shifted by a sub-pixel offset of a regular grid (2: 2x1, 4: 2x2,
// 8: 4x2, 16: 4x4) and averaged, which is a frame drawn at the grid's times
// the pixels and box-filtered down, without the larger buffer.
std::vector<unsigned char> captureSmoothFrame(Scene& view, int samples, int& width,
                                              int& height);

// The read-back alone, from the current context's buffer readBuffer (a GL
// buffer name such as GL_BACK), in the same layout and with the same pack
// settings left behind.
std::vector<unsigned char> readBackFrame(unsigned readBuffer, int width, int height);
