#pragma once

#include <string>

#include "files/video_file.h"

// The encoder behind VideoFile, built apart as a module (quorin-video) so
// FFmpeg and the hundred-odd libraries it pulls in load only when a video
// is first written, not at every start.
class VideoEncoding {
 public:
  virtual ~VideoEncoding() = default;
  virtual bool open(const std::string& path, VideoFormat format, int width, int height,
                    int quality, int frameCount) = 0;
  virtual bool add(const unsigned char* pixels) = 0;
  virtual bool finish() = 0;
  virtual int error() const = 0;
  virtual const std::string& reason() const = 0;
};

// The module's one exported symbol: a new encoder, deleted by its caller.
using CreateVideoEncoding = VideoEncoding* (*)();
constexpr const char* kVideoEntryPoint = "quorin_video_encoding";
