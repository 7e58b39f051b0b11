// Position files without a window: the writer's exact bytes, the reader's
// rules and traps, and independence from the user's locale.

#include "files/position_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"
#include "tests/support/comma_locale.h"
#include "tests/support/scratch.h"
#include "tests/support/startup_pose.h"
#include "view/camera.h"

namespace {

// A file read and applied as opening one does (openPose, without a view):
// false, changing nothing, when it is refused; error then tells why.
bool readAndApply(const std::string& path, ModelerCamera& camera, ControlValues& controls,
                  std::string* error = nullptr) {
  // Reading fills this local file first, and the camera and controls are touched after it
  // succeeds. That order is what keeps a refused file from changing anything.
  PositionFile file;
  std::string reason;
  if (!readPositionFile(path, controls.count(), file, reason)) {
    if (error) *error = reason;
    return false;
  }
  applyPositionFile(file, camera, controls);
  return true;
}

// The character's controls at their initial values.
class TableControls : public ControlValues {
 public:
  TableControls() {
    for (int i = 0; i < ControlIndexCount; ++i) values.push_back(characterControls()[i].value);
  }
  // Taken from the vector, not from ControlIndexCount, so a test can swap in a shorter list and
  // have the writer print just that many lines.
  int count() const override { return static_cast<int>(values.size()); }
  double get(int index) const override { return values[index]; }
  void set(int index, double value) override { values[index] = value; }
  std::vector<double> values;
};

const std::string& kStartupFile = kStartupPositionFile;

TEST(PositionFile, StartupPoseFile) {
  ModelerCamera camera;
  TableControls controls;
  EXPECT_EQ(formatPositionFile(camera, controls), kStartupFile);
}

// The writer's numbers are exactly what "%f" prints in the C locale.
TEST(PositionFile, WriterPrintsWhatPrintfPrints) {
  ModelerCamera camera;
  camera.setElevation(-0.5f);  // stored as 5.7831855
  // The negative zero must keep its sign in the text, and 1e7 must come out in full digits, not
  // with an exponent.
  camera.setLookAt({-1.25f, 1e7f, -0.0f});
  TableControls controls;
  // Picked for the edges of "%f": values near half of the sixth decimal, where rounding decides
  // the last digit, a negative zero, and 1e20, which takes 21 digits before the point.
  controls.values = {-3.5, 1234567.8912345, 5e-7, 0.0000015, -0.0, 1e20, 2.0000005};
  std::string expected;
  char line[256];
  std::snprintf(line, sizeof line, "%f %f %f %f %f %f %f\n", camera.getElevation(),
                camera.getAzimuth(), camera.getDolly(), camera.getTwist(), -1.25f, 1e7f, -0.0f);
  expected += line;
  for (int i = 0; i < controls.count(); ++i) {
    std::snprintf(line, sizeof line, "%d %f\n", i, controls.values[i]);
    expected += line;
  }
  EXPECT_EQ(formatPositionFile(camera, controls), expected);
  // Guards the comparison itself: the expected text must have a decimal point and six decimals,
  // which also shows that snprintf ran without a comma locale.
  EXPECT_EQ(expected.substr(0, 9), "5.783185 ");
}

// Line 1 of every case below unless the case gives its own.
const std::string kLine1 = "0.5 1 -10 0.25 1 2 3\n";

struct ReadCase {
  const char* what;
  std::string text;
  bool readable;                                // the seven camera numbers could be read
  std::vector<std::pair<int, double>> changed;  // controls that differ from the table afterwards
};

TEST(PositionFile, ReaderCases) {
  const std::vector<ReadCase> cases = {
      {"line 1 only", kLine1, true, {}},
      {"line 1 without a line end", "0.5 1 -10 0.25 1 2 3", true, {}},
      {"stops at index 99", kLine1 + "3 4.5\n99 1\n4 1\n", true, {{3, 4.5f}}},
      {"negative index ends the reading", kLine1 + "0 1.5\n-1 2\n4 1\n", true, {{0, 1.5f}}},
      {"index too large for unsigned", kLine1 + "4294967299 1\n", true, {}},
      {"any order, subset, later pair wins", kLine1 + "16 1\n3 4\n3 5\n", true, {{16, 1}, {3, 5}}},
      {"any white space", "0.5\t1\r\n-10\f0.25\v1 2 3 3\n\n 4.5", true, {{3, 4.5f}}},
      {"values outside the slider range", kLine1 + "0 9\n1 -1e6\n", true, {{0, 9}, {1, -1e6}}},
      {"values keep their decimals", kLine1 + "3 0.1\n", true, {{3, 0.1}}},
      {"tiny value", kLine1 + "3 1e-50\n", true, {{3, 1e-50}}},
      {"exponents and signs", kLine1 + "+3 +2.5E+1\n4 .5e-1\n", true, {{3, 25}, {4, 0.05}}},
      {"pair cut short", kLine1 + "3 4.5\n4", true, {{3, 4.5f}}},
      {"value not a number", kLine1 + "3 x\n4 1\n", true, {}},
      {"value with trailing text", kLine1 + "3 1.5abc\n4 1\n", true, {{3, 1.5f}}},
      {"hexadecimal value reads its 0", kLine1 + "3 0x1p3\n4 1\n", true, {{3, 0}}},
      {"fractional index: 3, then .5", kLine1 + "3.5 1\n", true, {{3, 0.5f}}},
      {"comma decimal reads its whole part", kLine1 + "3 4,5\n", true, {{3, 4}}},
      {"a bad value after an index out of range is not read",
       kLine1 + "3 1\n" + std::to_string(ControlIndexCount) + " nan\n",
       true,
       {{3, 1}}},
      {"text that only starts like inf", kLine1 + "3 1\n4 in\n", true, {{3, 1}}},
      {"empty file", "", false, {}},
      {"white space only", " \n\t", false, {}},
      {"truncated line 1", "0.5 1 -10 0.25 1 2", false, {}},
      {"text", "hello world", false, {}},
      {"huge camera number", "1e999 1 -10 0.25 1 2 3\n3 4\n", false, {}},
      {"number glued to text", "0.5 1 -10 0.25 1 2 3abc\n3 4\n", true, {}},
      {"camera number glued to text", "0.5 1abc -10 0.25 1 2 3\n", false, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    PositionFile file;
    ASSERT_EQ(parsePositionFile(c.text, ControlIndexCount, file), c.readable);
    if (!c.readable) continue;
    ModelerCamera camera;
    TableControls controls;
    applyPositionFile(file, camera, controls);
    EXPECT_EQ(camera.getElevation(), 0.5f);
    EXPECT_EQ(camera.getLookAt().z, 3.0f);
    // Starts from the initial table and lays the listed changes over it. Comparing whole vectors
    // also catches a write to a control that the case does not list.
    TableControls expected;
    for (const auto& [index, value] : c.changed) expected.values[index] = value;
    EXPECT_EQ(controls.values, expected.values);
  }
}

// Numbers no view can show refuse the whole file, with the reason; each case
// breaks a good file in one place.
TEST(PositionFile, ReaderRefusesNumbersBeyondTheBound) {
  // A good pair that stands after the bad camera line or before the bad pair, so a refusal must
  // also discard what was read correctly.
  const std::string tail = "3 4.5\n";
  // The reason names the first number out of bounds: the first case breaks both dolly and look-at
  // z, and dolly is reported. Numbers that could be stored are printed with six significant
  // digits, so -1000001 shows as -1e+06. Those that could not, such as 1e39 for a float, and the
  // nan and inf spellings are quoted as the file has them.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"0 0 3e38 0 0 0 3e38\n" + tail, "the camera's dolly is 3e+38"},
      {"0.5 1 -10 0.25 1 2 -1000001\n" + tail, "the camera's look-at z is -1e+06"},
      {"nan 1 -10 0.25 1 2 3\n" + tail, "the camera's elevation is nan"},
      {"0.5 -INF -10 0.25 1 2 3\n" + tail, "the camera's azimuth is -INF"},
      {"0.5 1 -10 1e39 1 2 3\n" + tail, "the camera's twist is 1e39"},
      {kLine1 + tail + "3 1e20\n", "the value of control 3 is 1e+20"},
      {kLine1 + tail + "16 1e20\n", "the value of control 16 is 1e+20"},
      // Beyond a float, but a double holds it: printed as a number
      {kLine1 + tail + "4 -1e39\n", "the value of control 4 is -1e+39"},
      {kLine1 + tail + "15 nan\n", "the value of control 15 is nan"},
      {kLine1 + tail + "15 -nan(0x1)\n", "the value of control 15 is -nan(0x1)"},
      {kLine1 + tail + "3 inf\n", "the value of control 3 is inf"},
      {kLine1 + tail + "3 +Infinity\n", "the value of control 3 is +Infinity"},
  };
  const std::string rule =
      "; a position file's numbers must be finite and lie between -1000000 and 1000000";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PositionFile file;
    // A marker that no case contains as its dolly, so a partial result copied out on failure would
    // show.
    file.dolly = 42;
    std::string error;
    EXPECT_FALSE(parsePositionFile(c.text, ControlIndexCount, file, &error));
    EXPECT_EQ(error, c.reason + rule);
    EXPECT_EQ(file.dolly, 42.0f) << "nothing read reaches the caller";
  }
  PositionFile file;
  std::string error;
  EXPECT_FALSE(parsePositionFile("hello", ControlIndexCount, file, &error));
  // Without seven leading numbers there is no value to blame, so the message differs and the rule
  // about bounds is not attached.
  EXPECT_EQ(error, "not a position file: it does not start with seven camera numbers");
  // The bound itself is accepted, on both sides.
  ASSERT_TRUE(parsePositionFile("1e6 -1e6 0 0 0 0 0\n3 1000000\n4 -1000000\n", 17, file));
  // Both pairs kept means that the limit is inclusive for controls, as the successful parse shows
  // for the camera.
  EXPECT_EQ(file.pairs.size(), 2u);
}

TEST(PositionFile, ReaderSetsTheCameraThroughItsSetters) {
  PositionFile file;
  ASSERT_TRUE(parsePositionFile("-0.5 7.25 12 0.75 -1 2.5 3\n", ControlIndexCount, file));
  ModelerCamera camera;
  TableControls controls;
  camera.computeEyeAndUp();
  applyPositionFile(file, camera, controls);
  // A negative elevation is raised by one full turn, -0.5 + 6.2831855. The exact comparison holds
  // the setter to that single float addition.
  EXPECT_EQ(camera.getElevation(), -0.5f + 6.2831855f);  // brought into range once
  EXPECT_FLOAT_EQ(camera.getElevation(), 5.7831855f);
  // 7.25 is more than a full turn of about 6.283 and is still stored as it stands, unlike the
  // elevation.
  EXPECT_EQ(camera.getAzimuth(), 7.25f);  // never wrapped
  EXPECT_EQ(camera.getDolly(), 12.0f);
  EXPECT_EQ(camera.getTwist(), 0.75f);
  EXPECT_EQ(camera.getLookAt().x, -1.0f);
  EXPECT_EQ(camera.getLookAt().y, 2.5f);
  // The eye was computed before the file was applied, so the camera must be marked for computing
  // it again.
  EXPECT_TRUE(camera.dirty);
}

TEST(PositionFile, LineBreaksReplacedBySpacesReadTheSame) {
  std::string flat = kStartupFile;
  for (char& c : flat)
    if (c == '\n') c = ' ';
  ModelerCamera a, b;
  TableControls ca, cb;
  // Moves the controls off their initial values; otherwise a reader that applied nothing would
  // pass the comparison with a fresh table below.
  ca.values.assign(ca.values.size(), -1.0);
  cb.values = ca.values;
  PositionFile fa, fb;
  ASSERT_TRUE(parsePositionFile(kStartupFile, ControlIndexCount, fa));
  ASSERT_TRUE(parsePositionFile(flat, ControlIndexCount, fb));
  // The startup file has one pair for each control, so applying it can replace all of the -1
  // values.
  EXPECT_EQ(fa.pairs.size(), std::size_t{ControlIndexCount});
  applyPositionFile(fa, a, ca);
  applyPositionFile(fb, b, cb);
  EXPECT_EQ(ca.values, TableControls().values);
  EXPECT_EQ(cb.values, ca.values);
  EXPECT_EQ(formatPositionFile(a, ca), formatPositionFile(b, cb));
}

TEST(PositionFile, SaveThenOpenRestoresEverything) {
  scratch::Dir dir("quorin-position-file");
  const std::string path = dir.file("roundtrip.pos");
  ModelerCamera camera;
  camera.setElevation(1.1f);
  camera.setAzimuth(-2.3f);
  camera.setDolly(-7.5f);
  camera.setTwist(0.3f);
  camera.setLookAt({0.5f, -0.25f, 4.0f});
  TableControls controls;
  // 3.7 is written as 3.700000 and must come back as the same double. A detour through float would
  // give about 3.7000000477 and fail the exact check at the end.
  controls.values[Height] = 3.7;  // a slider value that is not a float
  ASSERT_TRUE(savePositionFile(path, camera, controls));

  ModelerCamera restored;
  TableControls restoredControls;
  ASSERT_TRUE(readAndApply(path, restored, restoredControls));
  // Compares the written text, not the camera's fields, because the file keeps six decimals and
  // the floats may differ beyond them.
  EXPECT_EQ(formatPositionFile(restored, restoredControls), formatPositionFile(camera, controls));
  EXPECT_EQ(restoredControls.values[Height], 3.7);
}

// Ends the test process when a read hangs, so that the test fails in its
// time instead of waiting for a writer that never comes.
class Watchdog {
 public:
  // Sets up the handler before starting the timer, since an alarm that met the default action
  // would end the process without the message. The destructor works in reverse: it cancels the
  // timer first, then restores the default.
  explicit Watchdog(unsigned seconds) {
    // A signal handler may call few functions, so this one keeps to write and _exit, which are
    // allowed there. The lambda captures nothing, as it must to serve as a plain function pointer.
    std::signal(SIGALRM, [](int) {
      const char message[] = "watchdog: reading the position file hung\n";
      (void)!write(STDERR_FILENO, message, sizeof message - 1);
      // Leaves at once with status 3, running no destructors or exit handlers, which might not be
      // able to finish while the read hangs.
      _exit(3);
    });
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
  }
};

// Files no position file can be: each refused before it is read, with the
// reason, and nothing changes.
TEST(PositionFile, ReadRefusesWhatIsNoRegularFileOrTooLarge) {
  scratch::Dir dir("quorin-position-read");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
  ASSERT_EQ(mkfifo(dir.file("fifo.pos").c_str(), 0644), 0);
  // Starts with a valid pose and continues with white space, so its size is the sole ground for
  // refusing it.
  scratch::writeFile(dir.file("big.pos"), kStartupFile + std::string(2 * 1024 * 1024, ' '));
  std::string limit = kStartupFile;
  // Padded to exactly the largest size allowed, which must still be read: the limit is inclusive.
  limit.resize(kMaxPositionFileBytes, ' ');
  scratch::writeFile(dir.file("limit.pos"), limit);
  const char kTooLarge[] = "larger than 1 MiB (1048576 bytes), the most a position file may hold";
  const struct {
    std::string path;
    std::string reason;  // empty: read and applied
  } cases[] = {
      {"/dev/zero", "not a regular file but a character device"},
      {dir.file("fifo.pos"), "not a regular file but a FIFO"},
      {dir.file("big.pos"), kTooLarge},
      {dir.path(), "not a regular file but a directory"},
      {dir.file("missing.pos"), "No such file or directory"},
      {dir.file("limit.pos"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ModelerCamera camera;
    TableControls controls;
    // -1 in place of the initial values lets the test tell controls left alone from controls reset
    // to the table.
    controls.values.assign(controls.values.size(), -1.0);
    std::string error = "untouched";
    // Needs a name to live until the end of this pass; an unnamed temporary would cancel its alarm
    // immediately. Each path gets its own ten seconds.
    const Watchdog watchdog(10);
    const bool opened = readAndApply(c.path, camera, controls, &error);
    EXPECT_EQ(opened, c.reason.empty());
    if (!opened) {
      EXPECT_EQ(error, c.reason);
      // Both texts use the same controls, so a difference can come from nothing but the camera.
      // The controls are checked on their own in the next step.
      EXPECT_EQ(formatPositionFile(camera, controls),
                formatPositionFile(ModelerCamera(), controls));
      EXPECT_EQ(controls.values, std::vector<double>(controls.values.size(), -1.0));
    } else {
      // The padding after the last pair must have no effect, and every control must have moved
      // from -1 back to its startup value.
      EXPECT_EQ(formatPositionFile(camera, controls), kStartupFile);
    }
  }
}

using CommaLocale = CommaLocaleTest;

TEST_F(CommaLocale, WritesAndReadsWithAPoint) {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // If the comma locale were not active, the checks below would pass without proving anything, so
  // the test stops here.
  ASSERT_STREQ(probe, "1,5");  // the locale is really in force

  ModelerCamera camera;
  TableControls controls;
  // The text must match the startup file byte for byte, points included, even though printf now
  // writes commas.
  EXPECT_EQ(formatPositionFile(camera, controls), kStartupFile);

  PositionFile file;
  ASSERT_TRUE(parsePositionFile(kLine1 + "3 4.5\n4 0,5\n", ControlIndexCount, file));
  // Stops the test before the indexing below if a pair is missing. "4 0,5" still counts as a pair:
  // its value is the 0, and the reading ends at the comma.
  ASSERT_EQ(file.pairs.size(), 2u);
  EXPECT_EQ(file.pairs[0].value, 4.5f);
  EXPECT_EQ(file.pairs[1].value, 0.0f);  // the comma ends the number
  EXPECT_EQ(file.elevation, 0.5f);
}

}  // namespace
