// The built program through its real choosers and prompt: position files
// restore the frame, saved images are the frame on screen, and a save that
// cannot be written alerts while the program runs on with the old file intact.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/files/decode.h"
#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Program;

using e2e::waitForFile;

const char kSaveImage[] = "File/Save Image File";
const char kOpenPosition[] = "File/Open Position File";
const char kSavePosition[] = "File/Save Position File";

e2e::Image asImage(const DecodedImage& d) {
  e2e::Image image;
  image.width = d.width;
  image.height = d.height;
  image.rgb.assign(d.rgb.begin(), d.rgb.end());
  return image;
}

// Every kind of save, each over an old file called name.
struct Save {
  const char* item;
  const char* chooser;
  const char* name;
  bool prompt;  // JPEG: the quality prompt comes first and is accepted
};
const Save kSaves[] = {
    {kSavePosition, "Save .pos File", "keep.pos", false},
    {kSaveImage, "Save Frame As", "keep.png", false},
    {kSaveImage, "Save Frame As", "keep.jpg", true},
    {"File/Save Raytracer File", "Save RAY File", "keep.ray", false},
};

// Runs a save over the old file that must fail: it is asked to replace it,
// its alert comes, is dismissed, and the program runs on.
void saveExpectingAlert(Program& p, const Save& s, const std::string& dir) {
  ASSERT_TRUE(p.menu(s.item));
  ASSERT_TRUE(p.answerFileChooser(s.chooser, dir + "/" + s.name));
  // The toolkit's questions and alerts have no title and share one window.
  const e2e::WindowId question = p.findWindow("", 10);
  ASSERT_NE(question, 0u);
  const e2e::Image asked = p.grabSettled(question);
  p.key(question, "Return");  // Replace
  if (s.prompt) {
    const e2e::WindowId prompt = p.findWindow("Enter JPEG quality setting");
    ASSERT_NE(prompt, 0u);
    p.key(prompt, "Return");
  }
  const e2e::WindowId alert = p.findWindow("", 10);
  ASSERT_NE(alert, 0u);
  p.grabChanged(alert, asked);
  p.key(alert, "Return");
  EXPECT_TRUE(p.waitWindowGone("", 10));
  EXPECT_TRUE(p.running());
}

class FilesE2e : public ::testing::Test {
 protected:
  // Readable for the unprivileged run, writable by root only.
  void SetUp() override { chmod(dir.c_str(), 0755); }
  scratch::Dir scratchDir{"quorin-files-e2e"};
  const std::string& dir = scratchDir.path();
};

TEST_F(FilesE2e, OpeningASavedPositionRestoresTheFrame) {
  Program p({}, dir);
  ASSERT_TRUE(p.started()) << p.standardError();
  const e2e::Image before = p.grabSettled(p.modelWindow());

  ASSERT_TRUE(p.menu(kSavePosition));
  ASSERT_TRUE(p.answerFileChooser("Save .pos File", dir + "/pose.pos"));
  ASSERT_TRUE(waitForFile(dir + "/pose.pos"));

  // Move the "X Position" slider and orbit the camera.
  p.click(p.mainWindow(), 1, 40, 33);
  p.click(p.mainWindow(), 1, 330, 55);
  p.drag(p.modelWindow(), 1, 100, 150, 200, 120);
  const e2e::Image moved = p.grabSettled(p.modelWindow());
  EXPECT_GT(e2e::fractionDiffering(before, moved, 8), 0.01);

  ASSERT_TRUE(p.menu(kOpenPosition));
  ASSERT_TRUE(p.answerFileChooser("Open .pos File", dir + "/pose.pos"));
  const e2e::Image restored = p.grabSettled(p.modelWindow());
  EXPECT_LT(e2e::fractionDiffering(before, restored, 2), 0.001);
  p.closeWindow(p.mainWindow());
  EXPECT_EQ(p.waitExit(), 0) << p.standardError();
}

TEST_F(FilesE2e, SavedImagesAreTheFrameOnScreen) {
  Program p({}, dir);
  ASSERT_TRUE(p.started()) << p.standardError();
  const e2e::Image screen = p.grabSettled(p.modelWindow());

  ASSERT_TRUE(p.menu(kSaveImage));
  ASSERT_TRUE(p.answerFileChooser("Save Frame As", dir + "/frame.png"));
  ASSERT_TRUE(waitForFile(dir + "/frame.png"));
  DecodedImage png;
  ASSERT_TRUE(decodePng(dir + "/frame.png", png));
  EXPECT_EQ(png.width, 340);
  EXPECT_EQ(png.height, 296);
  EXPECT_LT(e2e::fractionDiffering(screen, asImage(png), 2), 0.001);

  // JPEG: the prompt, its entry replaced by 50.
  ASSERT_TRUE(p.menu(kSaveImage));
  ASSERT_TRUE(p.answerFileChooser("Save Frame As", dir + "/frame.jpg"));
  const e2e::WindowId prompt = p.findWindow("Enter JPEG quality setting");
  ASSERT_NE(prompt, 0u);
  p.key(prompt, "ctrl+a 5 0 Return");
  ASSERT_TRUE(waitForFile(dir + "/frame.jpg"));
  EXPECT_TRUE(p.waitWindowGone("Enter JPEG quality setting"));
  DecodedImage jpeg;
  ASSERT_TRUE(decodeJpeg(dir + "/frame.jpg", jpeg));
  EXPECT_EQ(jpeg.quant0, 16);  // quality 50: libjpeg's table unscaled
  EXPECT_EQ(jpeg.width, 340);
  EXPECT_LT(e2e::fractionDiffering(screen, asImage(jpeg), 48), 0.02);

  p.closeWindow(p.modelWindow());
  EXPECT_EQ(p.waitExit(), 0) << p.standardError();
}

// Root ignores permissions, so the program runs as nobody in a directory only
// root may write. Every kind of save alerts; the old files stay; the program
// goes on and ends normally.
TEST_F(FilesE2e, UnwritableDirectoryAlertsAndKeepsTheOldFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
  for (const Save& s : kSaves) {
    scratch::writeFile(dir + "/" + s.name, "precious");
    chmod((dir + "/" + s.name).c_str(), 0666);  // the file is writable, its directory is not
  }
  Program p({"--reuid=65534", "--regid=65534", "--clear-groups", e2e::modelerPath()}, dir,
            "/usr/bin/setpriv");
  ASSERT_TRUE(p.started()) << p.standardError();

  for (const Save& s : kSaves) {
    SCOPED_TRACE(s.name);
    saveExpectingAlert(p, s, dir);
  }
  for (const Save& s : kSaves)
    EXPECT_EQ(scratch::readFile(dir + "/" + s.name), "precious") << s.name;
  EXPECT_EQ(scratchDir.entries(),
            (std::vector<std::string>{"keep.jpg", "keep.png", "keep.pos", "keep.ray"}));

  ASSERT_TRUE(p.menu("File/Exit"));
  EXPECT_EQ(p.waitExit(), 0) << p.standardError();
}

// Under a file size limit, with SIGXFSZ at its default as the shell leaves
// it: every kind of save alerts, the old file stays, no temporary file is
// left, and the program runs on and ends normally.
TEST_F(FilesE2e, AFileSizeLimitFailsEverySaveAndTheProgramLivesOn) {
  for (const Save& s : kSaves) scratch::writeFile(dir + "/" + s.name, "precious");
  // Below a position file's 290 bytes; prlimit leaves the signal as it is.
  Program p({"--fsize=128", e2e::modelerPath()}, dir, "/usr/bin/prlimit");
  ASSERT_TRUE(p.started()) << p.standardError();
  for (const Save& s : kSaves) {
    SCOPED_TRACE(s.name);
    saveExpectingAlert(p, s, dir);
  }
  for (const Save& s : kSaves)
    EXPECT_EQ(scratch::readFile(dir + "/" + s.name), "precious") << s.name;
  EXPECT_EQ(scratchDir.entries().size(), 4u) << "no temporary file left";

  ASSERT_TRUE(p.menu("File/Exit"));
  EXPECT_EQ(p.waitExit(), 0) << p.standardError();
}

}  // namespace
