#pragma once

#include <memory>
#include <string>

// An animation's frames as one video or GIF file, encoded by FFmpeg's
// libraries at 40 frames a second (one frame a tick):
//   Mp4:  H.264 (libx264), yuv420p, in MP4. 4:2:0 needs an even size, so a
//         frame of odd width or height is widened by repeating its last
//         column or row.
//   WebM: VP9 (libvpx), yuv420p, in WebM; any size.
//   Gif:  one palette of up to 256 colours chosen for all the frames
//         together (palettegen, paletteuse), looping forever. Its delays are
//         whole hundredths, alternately 2 and 3, so every two frames last
//         exactly two ticks.
// quality (1 to 100, as JPEG's) sets the video codecs' constant quality; a
// GIF has none to set.
enum class VideoFormat { Mp4, WebM, Gif };

constexpr int kVideoFramesPerSecond = 40;

// The size a format stores a width x height frame at.
void videoFrameSize(VideoFormat format, int width, int height, int& storedWidth,
                    int& storedHeight);

// Writes through the safe save (common/safe_save.h): the file appears only
// once every frame was encoded and written, and a failure leaves any old
// file as it was.
class VideoFile {
 public:
  VideoFile();
  ~VideoFile();  // an unfinished file is abandoned
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Starts path for frameCount frames of width x height. False when the
  // file cannot be created or the encoder refuses (reason() says why).
  bool open(const std::string& path, VideoFormat format, int width, int height, int quality,
            int frameCount);
  // The next frame: width x height RGB pixels, rows bottom-up, packed (as
  // GL reads them back).
  bool add(const unsigned char* pixels);
  // Flushes the encoder and commits the file.
  bool finish();

  // errno of a failed write, 0 when the system gave none.
  int error() const;
  // The encoder's reason for a failure, empty when it was the system's.
  const std::string& reason() const;

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};
