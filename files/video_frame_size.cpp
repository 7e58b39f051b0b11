/*
 * Works out the stored frame size, rounding MP4's sides up to even: 5 becomes 6.
 */
#include "files/video_file.h"

void videoFrameSize(VideoFormat format, int width, int height, int& storedWidth,
                    int& storedHeight) {
  const bool even = format == VideoFormat::Mp4;
  storedWidth = even ? (width + 1) / 2 * 2 : width;
  storedHeight = even ? (height + 1) / 2 * 2 : height;
}
