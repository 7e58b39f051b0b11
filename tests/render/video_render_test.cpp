// quorin-render's videos and GIFs, decoded back by FFmpeg's own tools and
// compared with the PNG frames of the same animation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/render/render_support.h"

namespace {

using render_test::listDir;
using render_test::loadPng;
using render_test::readFile;
using render_test::runRender;

// Standard output of a shell command.
std::string capture(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// ffprobe's value of one entry ("stream=width"), or "" when it has none.
std::string probe(const std::string& path, const std::string& entry) {
  std::string value =
      capture("ffprobe -v error -select_streams v:0 -show_entries " + entry +
              " -of default=noprint_wrappers=1:nokey=1 '" + path + "'");
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

// Every frame the file holds, in pixelFormat as FFmpeg's raw video, each
// frameBytes long; the file's own timing is ignored (one frame a frame).
std::vector<std::string> decodeFrames(const std::string& path, const char* pixelFormat,
                                      std::size_t frameBytes) {
  const std::string raw = capture("ffmpeg -v error -i '" + path +
                                  "' -vsync passthrough -f rawvideo -pix_fmt " + pixelFormat +
                                  " -");
  std::vector<std::string> frames;
  for (std::size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
    frames.push_back(raw.substr(at, frameBytes));
  return frames;
}

double psnr(double squaredError, std::size_t samples) {
  const double mse = squaredError / samples;
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Luma PSNR of a decoded yuv420p frame (stride width) against a PNG frame,
// over the PNG's area; the luma as BT.601 studio range gives it.
double lumaPsnr(const e2e::Image& png, const std::string& yuv, int stride) {
  double error = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = png.at(x, y);
      const double luma = 16 + (65.481 * p[0] + 128.553 * p[1] + 24.966 * p[2]) / 255;
      const double d = luma - static_cast<unsigned char>(yuv[y * stride + x]);
      error += d * d;
    }
  return psnr(error, static_cast<std::size_t>(png.width) * png.height);
}

double rgbPsnr(const e2e::Image& png, const std::string& rgb) {
  double error = 0;
  for (std::size_t i = 0; i < png.rgb.size(); ++i) {
    const double d = png.rgb[i] - static_cast<double>(static_cast<unsigned char>(rgb[i]));
    error += d * d;
  }
  return psnr(error, png.rgb.size());
}

// The small walk every check shares: 12 ticks of an odd-sized frame.
constexpr int kFrames = 12;
constexpr int kWidth = 81, kHeight = 61;

struct VideoCase {
  const char* name;
  const char* codec;
  int storedWidth, storedHeight;  // H.264's 4:2:0 wants an even size
};

const VideoCase kVideos[] = {
    {"walk.mp4", "h264", 82, 62},
    {"walk.webm", "vp9", 81, 61},
};

TEST(VideoRender, EveryFormatDecodesBackToTheFramesOfTheSameWalk) {
  scratch::Dir scratchDir("quorin-video-test");
  const std::string& dir = scratchDir.path();
  const std::vector<std::string> common = {"--walk", "5", "--frames", std::to_string(kFrames),
                                           "--size", std::to_string(kWidth) + "x" +
                                                         std::to_string(kHeight)};
  // Every output of the same walk at once, one process each.
  std::string command;
  for (const char* out : {"f-%02d.png", "walk.mp4", "walk.webm", "walk.gif"}) {
    command += "'" + render_test::renderPath() + "'";
    for (const std::string& arg : common) command += " " + arg;
    command += " -o '" + dir + "/" + out + "' & ";
  }
  ASSERT_EQ(e2e::run(command + "wait"), 0);
  std::vector<e2e::Image> pngs;
  for (int i = 0; i < kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f-%02d.png", i);
    pngs.push_back(loadPng(dir + name));
    ASSERT_EQ(pngs.back().width, kWidth);
  }

  for (const VideoCase& v : kVideos) {
    SCOPED_TRACE(v.name);
    const std::string path = dir + "/" + v.name;
    EXPECT_EQ(probe(path, "stream=codec_name"), v.codec);
    EXPECT_EQ(probe(path, "stream=pix_fmt"), "yuv420p");
    EXPECT_EQ(probe(path, "stream=width"), std::to_string(v.storedWidth));
    EXPECT_EQ(probe(path, "stream=height"), std::to_string(v.storedHeight));
    EXPECT_EQ(probe(path, "stream=avg_frame_rate"), "40/1");
    EXPECT_DOUBLE_EQ(std::atof(probe(path, "format=duration").c_str()), kFrames / 40.0);
    const int luma = v.storedWidth * v.storedHeight;
    const int chroma = (v.storedWidth + 1) / 2 * ((v.storedHeight + 1) / 2);
    const std::vector<std::string> frames = decodeFrames(path, "yuv420p", luma + 2 * chroma);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
    double worst = 99;
    for (int i = 0; i < kFrames; ++i) {
      SCOPED_TRACE(i);
      const double measured = lumaPsnr(pngs[i], frames[i], v.storedWidth);
      worst = std::min(worst, measured);
      EXPECT_GE(measured, 40);
      // The padding repeats the last column and row.
      for (int y = 0; y < v.storedHeight; ++y)
        EXPECT_NEAR(frames[i][y * v.storedWidth + v.storedWidth - 1],
                    frames[i][y * v.storedWidth + kWidth - 1], 3);
    }
    std::printf("%s: luma PSNR at least %.1f dB, %zu bytes\n", v.name, worst,
                readFile(path).size());
    // Each frame is its own tick: neighbours differ more than a frame from
    // its PNG does.
    EXPECT_LT(lumaPsnr(pngs[1], frames[0], v.storedWidth), 35);
  }

  // The GIF: every frame through one palette, delays of 2 and 3 hundredths
  // so that two frames last two ticks, looping for ever.
  const std::string gif = dir + "/walk.gif";
  const std::vector<std::string> frames = decodeFrames(gif, "rgb24", kWidth * kHeight * 3);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  double worst = 99;
  for (int i = 0; i < kFrames; ++i) {
    worst = std::min(worst, rgbPsnr(pngs[i], frames[i]));
    EXPECT_GE(rgbPsnr(pngs[i], frames[i]), 30) << i;
  }
  std::printf("walk.gif: RGB PSNR at least %.1f dB\n", worst);
  std::string delays = capture("ffprobe -v error -show_entries packet=duration -of csv=p=0 '" +
                               gif + "' | tr '\\n' ' '");
  EXPECT_EQ(delays, "2 3 2 3 2 3 2 3 2 3 2 3 ");
  const std::string bytes = readFile(gif);
  // The application extension that loops, with its count 0 (for ever).
  EXPECT_NE(bytes.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 15)), std::string::npos);
}

TEST(VideoRender, QualityAnimationFilesAndFailedWrites) {
  scratch::Dir scratchDir("quorin-video-test");
  const std::string& dir = scratchDir.path();
  const std::vector<std::string> walk = {"--frames", "3", "--size", "40x30"};
  auto with = [&walk](std::vector<std::string> more) {
    more.insert(more.begin(), walk.begin(), walk.end());
    return more;
  };

  // --quality as for a JPEG: lower, smaller.
  ASSERT_EQ(runRender(with({"-o", dir + "/q95.mp4"})).status, 0);
  ASSERT_EQ(runRender(with({"--quality", "20", "-o", dir + "/q20.mp4"})).status, 0);
  EXPECT_LT(readFile(dir + "/q20.mp4").size(), readFile(dir + "/q95.mp4").size());

  // An animation file's ticks, 0 to the last key's, are the video's frames.
  const std::string anim = dir + "/two.anim";
  std::string keys = "QUORIN-ANIMATION 1\n";
  for (const char* at : {"0.000", "0.100"}) {
    keys += std::string("key ") + at + " linear\n";
    for (int i = 0; i < 17; ++i) keys += std::to_string(i) + (i == 5 && at[2] == '1' ? " 40\n" : " 0\n");
  }
  scratch::writeFile(anim, keys);
  const render_test::Run animated = runRender({anim, "--size", "40x30", "-o", dir + "/a.webm"});
  ASSERT_EQ(animated.status, 0) << animated.err;
  EXPECT_EQ(decodeFrames(dir + "/a.webm", "gray", 40 * 30).size(), 5u);

  // A write that fails keeps the old file and leaves nothing beside it.
  for (const char* name : {"keep.mp4", "keep.webm", "keep.gif", "keep.html"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    scratch::writeFile(path, "precious");
    render_test::RunLimits limits;
    limits.fileSizeLimit = 100;
    const render_test::Run run = runRender(with({"-o", path}), limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "quorin-render: cannot write '" + path + "': File too large\n");
    EXPECT_EQ(readFile(path), "precious");
    std::remove(path.c_str());
  }
  EXPECT_EQ(listDir(dir).size(), 4u);  // q95, q20, the animation and its video

  // A video wants frames to hold.
  const render_test::Run still = runRender({"-o", dir + "/one.gif"});
  EXPECT_EQ(still.status, 2);
  EXPECT_NE(still.err.find("holds an animation"), std::string::npos) << still.err;
}

// Frame k of a turn of N frames is the frame of the camera at the start
// azimuth + 2 pi k / N, the rest of the camera (twist too) as it was.
TEST(VideoRender, TurntableFramesAreTheCamerasOfTheirAzimuths) {
  scratch::Dir scratchDir("quorin-video-test");
  const std::string& dir = scratchDir.path();
  const std::string pose = dir + "/p.pos";
  scratch::writeFile(pose, "0.300000 1.000000 -25.000000 0.100000 0.000000 -1.000000 0.000000\n");
  const std::string tool = "'" + render_test::renderPath() + "' '" + pose + "' --size 64x48 ";
  constexpr int kTurn = 4;  // 0.1 s
  std::string command = tool + "--turntable 0.1 -o '" + dir + "/t-%d.png' & " + tool +
                        "--turntable 0.1 -o '" + dir + "/t.gif' & ";
  for (int k = 0; k < kTurn; ++k) {
    char camera[96];
    std::snprintf(camera, sizeof camera, "0.3,%.9g,-25,0,-1,0",
                  static_cast<float>(1.0 + 2 * M_PI * k / kTurn));
    command += tool + "--camera " + camera + " -o '" + dir + "/c-" + std::to_string(k) +
               ".png' & ";
  }
  ASSERT_EQ(e2e::run(command + "wait"), 0);
  EXPECT_EQ(listDir(dir), (std::vector<std::string>{"c-0.png", "c-1.png", "c-2.png", "c-3.png",
                                                    "p.pos", "t-0.png", "t-1.png", "t-2.png",
                                                    "t-3.png", "t.gif"}));
  for (int k = 0; k < kTurn; ++k) {
    const std::string turned = readFile(dir + "/t-" + std::to_string(k) + ".png");
    EXPECT_FALSE(turned.empty());
    EXPECT_TRUE(turned == readFile(dir + "/c-" + std::to_string(k) + ".png")) << k;
  }
  EXPECT_FALSE(readFile(dir + "/t-0.png") == readFile(dir + "/t-1.png"));
  EXPECT_EQ(decodeFrames(dir + "/t.gif", "rgb24", 64 * 48 * 3).size(), 4u);
}

}  // namespace
