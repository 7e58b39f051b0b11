// quorin-render on animation files: every tick of a run is the instant of
// its time, shards together write the frames of one run, and bad files are
// refused.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/render/render_support.h"
#include "tests/support/hostile_position_files.h"

namespace {

using render_test::listDir;
using render_test::readFile;
using render_test::runRender;

// A key: the start-up pose with the arms and a leg raised by lift.
std::string keyText(const char* seconds, const char* mode, double lift) {
  const double startup[17] = {0, 0, 0, 3, 0.5, 0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0};
  std::string text = std::string("key ") + seconds + " " + mode + "\n";
  for (int i = 0; i < 17; ++i) {
    double v = startup[i];
    if (i == 5 || i == 9 || i == 11) v += lift;
    if (i == 0) v = lift / 30;
    char line[64];
    std::snprintf(line, sizeof line, "%d %f\n", i, v);
    text += line;
  }
  return text;
}

// Keys at 0 s (smooth), 0.2 s and 0.3 s: ticks 0 to 12.
const std::string kThreeKeys = "QUORIN-ANIMATION 1\n" + keyText("0.000", "smooth", 0) +
                               keyText("0.200", "linear", 60) + keyText("0.300", "linear", 30);

std::vector<std::string> names(const char* pattern, int first, int last, int step = 1) {
  std::vector<std::string> out;
  for (int t = first; t <= last; t += step) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, t);
    out.push_back(name);
  }
  return out;
}

TEST(AnimationRender, EveryTickIsTheInstantOfItsTime) {
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string anim = scratchDir.file("three.anim");
  scratch::writeFile(anim, kThreeKeys);
  const std::string ticks = scratchDir.file("ticks");
  const std::string instants = scratchDir.file("instants");
  mkdir(ticks.c_str(), 0755);
  mkdir(instants.c_str(), 0755);

  const render_test::Run run = runRender({anim, "-o", ticks + "/t-%02d.pos"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(listDir(ticks), names("t-%02d.pos", 0, 12));
  // Every --time at once, one process each.
  std::string command;
  for (int t = 0; t <= 12; ++t) {
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.3f", t * 0.025);
    command += render_test::renderPath() + " " + anim + " --time " + seconds + " -o " + instants +
               "/" + names("t-%02d.pos", t, t)[0] + " & ";
  }
  ASSERT_EQ(e2e::run(command + "wait"), 0);
  for (const std::string& name : names("t-%02d.pos", 0, 12)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(readFile(ticks + "/" + name).empty());
    EXPECT_EQ(readFile(ticks + "/" + name), readFile(instants + "/" + name));
  }
  // The keys' own values at their ticks; between them the controls move.
  EXPECT_NE(readFile(ticks + "/t-08.pos").find("\n5 60.000000\n"), std::string::npos);
  EXPECT_NE(readFile(ticks + "/t-12.pos").find("\n5 30.000000\n"), std::string::npos);
  EXPECT_NE(readFile(ticks + "/t-10.pos").find("\n5 45.000000\n"), std::string::npos);

  // The same for a picture.
  const render_test::Run pictures = runRender({anim, "-o", ticks + "/p-%02d.png"});
  ASSERT_EQ(pictures.status, 0) << pictures.err;
  ASSERT_EQ(runRender({anim, "--time", "0.125", "-o", instants + "/mid.png"}).status, 0);
  EXPECT_TRUE(readFile(ticks + "/p-05.png") == readFile(instants + "/mid.png"));
  EXPECT_FALSE(readFile(ticks + "/p-05.png") == readFile(ticks + "/p-04.png"));
}

// GNU parallel runs four shards at once; together they write exactly the
// files of one run, byte for byte, and one shard writes only its ticks.
TEST(AnimationRender, ShardsTogetherWriteTheFramesOfOneRun) {
  ASSERT_EQ(e2e::run("command -v parallel >/dev/null"), 0)
      << "GNU parallel is missing (scripts/setup.sh --test installs it)";
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string anim = scratchDir.file("three.anim");
  scratch::writeFile(anim, kThreeKeys);
  const std::string whole = scratchDir.file("whole");
  const std::string shards = scratchDir.file("shards");
  const std::string one = scratchDir.file("one");
  for (const std::string& d : {whole, shards, one}) mkdir(d.c_str(), 0755);

  ASSERT_EQ(runRender({anim, "-o", whole + "/f-%04d.png"}).status, 0);
  ASSERT_EQ(e2e::run("parallel --will-cite --halt now,fail=1 " + render_test::renderPath() + " " +
                     anim + " --shard {}/4 -o " + shards + "/f-%04d.png ::: 0 1 2 3"),
            0);
  const std::vector<std::string> frames = names("f-%04d.png", 0, 12);
  ASSERT_EQ(listDir(whole), frames);
  ASSERT_EQ(listDir(shards), frames);
  for (const std::string& name : frames)
    EXPECT_TRUE(readFile(whole + "/" + name) == readFile(shards + "/" + name)) << name;

  ASSERT_EQ(runRender({anim, "--shard", "1/4", "-o", one + "/f-%04d.png"}).status, 0);
  EXPECT_EQ(listDir(one), names("f-%04d.png", 1, 12, 4));

  // Jobs the tool starts itself.
  for (const char* jobs : {"3"}) {
    SCOPED_TRACE(jobs);
    const std::string shared = scratchDir.file(std::string("jobs-") + jobs);
    mkdir(shared.c_str(), 0755);
    const render_test::Run run = runRender({anim, "--jobs", jobs, "-o", shared + "/f-%04d.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(listDir(shared), frames);
    for (const std::string& name : frames)
      EXPECT_TRUE(readFile(whole + "/" + name) == readFile(shared + "/" + name)) << name;
  }

  // The Slurm batch script, as four tasks of an array would run it.
  const std::string slurm = scratchDir.file("slurm");
  mkdir(slurm.c_str(), 0755);
  for (int task = 0; task < 4; ++task)
    ASSERT_EQ(e2e::run("SLURM_ARRAY_TASK_ID=" + std::to_string(task) +
                       " SLURM_ARRAY_TASK_COUNT=4 QUORIN_RENDER=" + render_test::renderPath() +
                       " bash " + render_test::dataPath("../../scripts/cluster/render.sbatch") +
                       " " + anim + " " + slurm + "/f-%04d.png"),
              0);
  ASSERT_EQ(listDir(slurm), frames);
  for (const std::string& name : frames)
    EXPECT_TRUE(readFile(whole + "/" + name) == readFile(slurm + "/" + name)) << name;

  // The Job manifest's shard count is its number of completions.
  const std::string job = readFile(render_test::dataPath("../../scripts/cluster/render-job.yaml"));
  const std::size_t completions = job.find("completions: ");
  ASSERT_NE(completions, std::string::npos);
  const std::string count = job.substr(completions + 13, job.find('\n', completions) - completions - 13);
  EXPECT_NE(job.find("--shard \"$JOB_COMPLETION_INDEX/" + count + "\""), std::string::npos) << job;
}

// Refused with the reader's reason and the line, in time, writing nothing.
TEST(AnimationRender, BadAnimationFilesAreRefused) {
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string& dir = scratchDir.path();
  const auto write = [&](const std::string& name, const std::string& text) {
    scratch::writeFile(dir + "/" + name, text);
    return dir + "/" + name;
  };
  const std::string fifo = dir + "/fifo.anim";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string path, reason;
  } cases[] = {
      {write("none.anim", "QUORIN-ANIMATION 1\n"), "holds no key"},
      {write("order.anim", "QUORIN-ANIMATION 1\n" + keyText("1", "linear", 0) +
                               keyText("0.5", "linear", 0)),
       "line 20: the key at 0.500 s comes after the key at 1.000 s; keys go in time order"},
      {write("pose.anim", "0.2 3.1 -20 0 0 0 0\n"),
       "line 1: not an animation file: it does not start with QUORIN-ANIMATION 1"},
      {fifo, "not a regular file but a FIFO"},
  };
  const std::vector<std::string> before = listDir(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    render_test::RunLimits limits;
    limits.timeoutSeconds = 30;
    const render_test::Run run = runRender({c.path, "-o", dir + "/f-%02d.png"}, limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.reason == "holds no key"
                           ? "quorin-render: animation file '" + c.path + "' holds no key\n"
                           : "quorin-render: cannot read animation file '" + c.path + "': " +
                                 c.reason + "\n");
    EXPECT_EQ(listDir(dir), before);
  }
}

}  // namespace
