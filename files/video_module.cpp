#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "files/video_encoding.h"
#include "files/video_file.h"

namespace {

struct VideoModule {
  CreateVideoEncoding create = nullptr;
  std::string reason;  // why it could not be loaded
};

std::string executableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string exe(path, static_cast<std::size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

// Beside the program (the build tree), where an install moved elsewhere
// keeps it, then where the build and the install put it. The places are fixed: a module found
// through the environment would run code the user never installed.
VideoModule loadVideoModule() {
  std::vector<std::string> places;
  const std::string here = executableDirectory();
  if (!here.empty()) {
    places.push_back(here + "/" QUORIN_VIDEO_MODULE);
    places.push_back(here + "/" QUORIN_VIDEO_FROM_BIN "/" QUORIN_VIDEO_MODULE);
  }
  places.push_back(QUORIN_VIDEO_BUILD_DIR "/" QUORIN_VIDEO_MODULE);
  places.push_back(QUORIN_VIDEO_INSTALL_DIR "/" QUORIN_VIDEO_MODULE);

  VideoModule module;
  // A module that is there but will not load says most; else the last place.
  std::string firstError, lastError;
  for (const std::string& place : places) {
    const bool there = access(place.c_str(), F_OK) == 0;
    // Never closed: the encoders' libraries keep threads and state.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
      module.create = reinterpret_cast<CreateVideoEncoding>(dlsym(handle, kVideoEntryPoint));
      if (module.create) return module;
    }
    const char* why = dlerror();
    lastError = why ? why : place + ": cannot be loaded";
    if (there && firstError.empty()) firstError = lastError;
  }
  module.reason =
      "video support is not installed: " + (firstError.empty() ? lastError : firstError);
  return module;
}

const VideoModule& videoModule() {
  static const VideoModule module = loadVideoModule();
  return module;
}

}  // namespace

struct VideoFile::Encoder {
  std::unique_ptr<VideoEncoding> video;
  std::string reason;  // the module's, when it could not be loaded
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::open(const std::string& path, VideoFormat format, int width, int height,
                     int quality, int frameCount) {
  encoder_ = std::make_unique<Encoder>();
  const VideoModule& module = videoModule();
  if (!module.create) {
    encoder_->reason = module.reason;
    return false;
  }
  encoder_->video.reset(module.create());
  return encoder_->video->open(path, format, width, height, quality, frameCount);
}

bool VideoFile::add(const unsigned char* pixels) {
  return encoder_ && encoder_->video && encoder_->video->add(pixels);
}

bool VideoFile::finish() { return encoder_ && encoder_->video && encoder_->video->finish(); }

int VideoFile::error() const { return encoder_ && encoder_->video ? encoder_->video->error() : 0; }

const std::string& VideoFile::reason() const {
  static const std::string none;
  if (!encoder_) return none;
  return encoder_->video ? encoder_->video->reason() : encoder_->reason;
}
