// Encoding time per frame of each video format beside a PNG frame's, over
// the same 40 walk frames (drawn once by quorin-render, read back here), so
// that only the writers are timed: the files are written as the commands
// write them, through the safe save.

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/save_image.h"
#include "files/video_file.h"

namespace {

constexpr int kFrames = 40;
constexpr int kWidth = 340, kHeight = 296;

std::string scratchDir() {
  static std::string dir;
  if (dir.empty()) {
    std::string pattern = "/tmp/quorin-video-bench-XXXXXX";
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  return dir;
}

// The walk's frames as GL reads them back: RGB, rows bottom-up.
const std::vector<std::vector<unsigned char>>& frames() {
  static std::vector<std::vector<unsigned char>> out;
  if (!out.empty()) return out;
  const std::string command = std::string(QUORIN_RENDER_PATH) + " --walk 1 --frames " +
                              std::to_string(kFrames) + " -o " + scratchDir() + "/f-%02d.png";
  if (std::system(command.c_str()) != 0) return out;
  for (int i = 0; i < kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f-%02d.png", i);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (scratchDir() + name).c_str())) break;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    // A negative stride reads the rows bottom-up.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), -static_cast<int>(kWidth * 3),
                               nullptr))
      break;
    out.push_back(std::move(rgb));
  }
  return out;
}

// Wall milliseconds a frame over the runs (each PNG, like each video, ends
// with the safe save's fsync).
void perFrame(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["ms_per_frame"] = ms / (static_cast<double>(state.iterations()) * kFrames);
}

void BM_PngFrames(benchmark::State& state) {
  if (frames().size() != kFrames) return state.SkipWithError("no frames");
  const std::string path = scratchDir() + "/out.png";
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    for (const auto& frame : frames())
      if (!saveImage(path.c_str(), frame.data(), kWidth, kHeight, ".png", 95))
        return state.SkipWithError("not written");
  perFrame(state, start);
}
BENCHMARK(BM_PngFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoFrames(benchmark::State& state) {
  if (frames().size() != kFrames) return state.SkipWithError("no frames");
  const auto format = static_cast<VideoFormat>(state.range(0));
  const char* names[] = {"/out.mp4", "/out.webm", "/out.gif"};
  const std::string path = scratchDir() + names[state.range(0)];
  state.SetLabel(names[state.range(0)] + 5);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    VideoFile file;
    bool written = file.open(path, format, kWidth, kHeight, 95, kFrames);
    for (const auto& frame : frames()) written = written && file.add(frame.data());
    if (!written || !file.finish()) return state.SkipWithError("not written");
  }
  perFrame(state, start);
}
BENCHMARK(BM_VideoFrames)
    ->Arg(static_cast<int>(VideoFormat::Mp4))
    ->Arg(static_cast<int>(VideoFormat::WebM))
    ->Arg(static_cast<int>(VideoFormat::Gif))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
