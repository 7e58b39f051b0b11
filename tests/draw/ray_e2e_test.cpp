// File / Save Raytracer File in the built program, through the real chooser.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/draw/ray_text.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;

// Header and the start-up camera (elevation 0.2, azimuth pi in single
// precision, dolly -20); the two lights of the view follow.
const char kHeaderCamera[] =
    "QXT-raytracer 1.0\n"
    "\n"
    "camera {\n"
    "\tposition = (0.000002, 3.973387, 19.601332);\n"
    "\tlook_at = (0.000000, 0.000000, 0.000000);\n"
    "\taspectratio = 1\n"
    "\tfov = 30; }\n"
    "\n";

using scratch::readFile;

bool waitForFile(const std::string& path, double seconds) {
  struct stat st;
  for (double t = 0; t < seconds; t += 0.1) {
    if (stat(path.c_str(), &st) == 0) return true;
    e2e::sleepSeconds(0.1);
  }
  return false;
}

// xclip stays behind to serve the clipboard and keeps every descriptor it
// inherited; holding CTest's output pipes, it would make the test look hung
// until the timeout. So it gets /dev/null and nothing else.
bool answerChooserQuietly(Program& p, const std::string& title, const std::string& path) {
  for (int fd = 3; fd < 1024; ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
  std::fflush(nullptr);
  const int out = fcntl(1, F_DUPFD_CLOEXEC, 3), err = fcntl(2, F_DUPFD_CLOEXEC, 3);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(null, 1);
  dup2(null, 2);
  const bool answered = p.answerFileChooser(title, path);
  dup2(out, 1);
  dup2(err, 2);
  close(out);
  close(err);
  close(null);
  return answered;
}

class RayE2e : public ::testing::Test {
 protected:
  scratch::Dir scratchDir{"quorin-ray-e2e"};
  const std::string& dir = scratchDir.path();
};

TEST_F(RayE2e, SaveRaytracerFileWritesTheStartUpScene) {
  Program p;
  ASSERT_TRUE(p.started()) << p.standardError();

  // A cancelled chooser writes and prints nothing.
  p.menu(0, 0);
  const e2e::WindowId chooser = p.findWindow("Save RAY File");
  ASSERT_NE(chooser, 0u);
  p.key(chooser, "Escape");
  EXPECT_TRUE(p.waitWindowGone("Save RAY File"));
  EXPECT_EQ(p.standardError(), "");

  const std::string path = dir + "/start.ray";
  p.menu(0, 0);
  ASSERT_TRUE(answerChooserQuietly(p, "Save RAY File", path));
  ASSERT_TRUE(waitForFile(path, 10));
  const std::string text = readFile(path);
  const std::string start = std::string(kHeaderCamera) + kRayLightBlocks;
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(p.standardError(), kRayWarning);
  EXPECT_TRUE(p.running());

  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(10), 0) << p.standardError();
}

}  // namespace
