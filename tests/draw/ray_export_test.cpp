// The ray export as a file writer, without GL: the warning, the header, the
// blocks that need no GL state, failures that must leave no broken file, and
// the decimal point under a comma-decimal locale.

#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/draw/ray_text.h"
#include "draw/draw_state.h"
#include "draw/ray_export.h"
#include "tests/support/comma_locale.h"
#include "tests/support/scratch.h"

namespace {

const char kHeader[] = "QXT-raytracer 1.0\n\n";

using scratch::readFile;
using scratch::writeFile;

std::string cameraBlock(const char* x) {
  return std::string("camera {\n\tposition = (") + x +
         ", 4.000000, 20.000000);\n\tlook_at = (0.000000, 0.000000, 0.000000);\n\taspectratio "
         "= 1\n\tfov = 30; }\n\n";
}

class RayExport : public ::testing::Test {
 protected:
  void TearDown() override { ray.endRayExport(); }

  RayRecorder ray;
  std::vector<std::string> entries() const { return scratchDir.entries(); }

  scratch::Dir scratchDir{"quorin-ray"};
  const std::string& dir = scratchDir.path();
};

TEST_F(RayExport, WarnsOnEveryCallEvenWhenItFails) {
  const std::string good = dir + "/a.ray";
  const std::string bad = dir + "/missing/a.ray";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ray.beginRayExport(good.c_str()));
  EXPECT_TRUE(ray.exporting());
  EXPECT_TRUE(ray.endRayExport());
  EXPECT_FALSE(ray.beginRayExport(bad.c_str()));
  EXPECT_FALSE(ray.exporting());
  EXPECT_FALSE(ray.beginRayExport(nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kRayWarning) + kRayWarning + kRayWarning);
  EXPECT_EQ(readFile(good), kHeader);
  EXPECT_FALSE(ray.endRayExport()) << "nothing open";
}

TEST_F(RayExport, UnwritablePlacesLeaveNoFile) {
  // What opening in place refuses is refused too, though a rename would get
  // past it: a directory, and (unless root) a read-only file.
  const std::string readOnly = dir + "/read-only.ray";
  writeFile(readOnly, "kept\n");
  chmod(readOnly.c_str(), 0444);
  std::vector<std::string> paths = {dir + "/missing/a.ray", "", dir};
  if (geteuid() != 0) paths.insert(paths.end(), {readOnly, dir + "/a.ray"});
  chmod(dir.c_str(), 0555);
  testing::internal::CaptureStderr();
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ray.beginRayExport(path.c_str()));
    EXPECT_FALSE(ray.exporting());
  }
  testing::internal::GetCapturedStderr();
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(entries(), std::vector<std::string>{"read-only.ray"});
  EXPECT_EQ(readFile(readOnly), "kept\n");
}

TEST_F(RayExport, TwoExportsInARowGiveTwoCompleteFiles) {
  const std::string first = dir + "/first.ray", second = dir + "/second.ray";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ray.beginRayExport(first.c_str()));
  ray.writeRayCamera(1, 4, 20, 0, 0, 0);
  // A second begin ends the first export, which must then be complete.
  ASSERT_TRUE(ray.beginRayExport(second.c_str()));
  EXPECT_EQ(readFile(first), kHeader + cameraBlock("1.000000"));
  ray.writeRayCamera(2, 4, 20, 0, 0, 0);
  EXPECT_TRUE(ray.endRayExport());
  // And the same name again replaces the file rather than appending.
  ASSERT_TRUE(ray.beginRayExport(first.c_str()));
  ray.writeRayCamera(3, 4, 20, 0, 0, 0);
  EXPECT_TRUE(ray.endRayExport());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(first), kHeader + cameraBlock("3.000000"));
  EXPECT_EQ(readFile(second), kHeader + cameraBlock("2.000000"));
  EXPECT_EQ(entries().size(), 2u) << "no temporary file left behind";
}

TEST_F(RayExport, FailureMidwayLeavesTheOldFileAsItWas) {
  // A real short write: the child may not grow any file past 4 KiB, and
  // ignores SIGXFSZ so that write() fails with EFBIG instead.
  const std::string target = dir + "/scene.ray";
  const std::string old = "an earlier export\n";
  writeFile(target, old);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::fclose(stderr);  // the warning is not this test's business
    if (!ray.beginRayExport(target.c_str())) _exit(2);
    for (int i = 0; i < 1000; ++i) {
      ray.writeRayCamera(i, 4, 20, 0, 0, 0);
      ray.writeMaterial();
    }
    _exit(ray.endRayExport() ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not begin, 3: the failure went unnoticed";
  EXPECT_EQ(readFile(target), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"scene.ray"});
}

TEST_F(RayExport, RenameFailureKeepsWhatIsThere) {
  // The chosen name turns into a directory while the frame is drawn: the
  // file is written beside it but cannot be moved into place.
  const std::string target = dir + "/scene.ray";
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ray.beginRayExport(target.c_str()));
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  ray.writeMaterial();
  EXPECT_FALSE(ray.endRayExport());
  testing::internal::GetCapturedStderr();
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(entries(), std::vector<std::string>{"scene.ray"});
}

TEST_F(RayExport, BlocksKeepTheirDecimalPointUnderACommaLocale) {
  bool begun = false, ended = false;
  {
    CommaDecimalLocale comma;
    if (!comma.available()) GTEST_SKIP() << "no comma-decimal locale available";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%f", 1.5);
    EXPECT_STREQ(probe, "1,500000") << "the locale is not in force";

    testing::internal::CaptureStderr();
    begun = ray.beginRayExport((dir + "/scene.ray").c_str());
    ray.writeRayCamera(-0.5, 4, 20, 0, 0, 0);
    ended = ray.endRayExport();
    testing::internal::GetCapturedStderr();
    std::snprintf(probe, sizeof probe, "%f", 1.5);
    EXPECT_STREQ(probe, "1,500000") << "the export must not change the program's locale";
  }
  const std::string path = dir + "/scene.ray";
  ASSERT_TRUE(begun);
  EXPECT_TRUE(ended);
  EXPECT_EQ(readFile(path), kHeader + cameraBlock("-0.500000"));
}

TEST(RayExportDeathTest, PiecesWithNoFileOpenAreAProgrammingError) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  RayRecorder ray;
  EXPECT_DEATH(ray.writeTransform(), "only while an export is open");
  EXPECT_DEATH(ray.writeMaterial(), "only while an export is open");
#endif
}

}  // namespace
