// quorin-render on animation files: every tick of a run is the instant of
// its time, shards together write the frames of one run, and bad files are
// refused.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/render/render_support.h"
#include "tests/support/hostile_position_files.h"

extern char** environ;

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
}

// A fenced sh block of the README, the one holding text.
std::string readmeBlock(const std::string& text) {
  const std::string readme = readFile(render_test::dataPath("../../README.md"));
  for (std::size_t at = readme.find("```sh\n"); at != std::string::npos;
       at = readme.find("```sh\n", at + 1)) {
    const std::size_t body = at + 6;
    const std::string block = readme.substr(body, readme.find("```", body) - body);
    if (block.find(text) != std::string::npos) return block;
  }
  return "";
}

// What the tasks of a recipe logged in folder.
std::string taskLogs(const std::string& folder) {
  std::string logs;
  for (const std::string& name : listDir(folder))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0)
      logs += name + ":\n" + readFile(folder + "/" + name);
  return logs;
}

// Each recipe of the README, its commands as written there, run by bash in
// a folder that holds only walk.anim, with stand-ins for ssh, sbatch and
// kubectl (tests/render/cluster) that run every task here. The shared
// folder's and the installed tool's paths stand for the test's.
TEST(AnimationRender, ClusterRecipesRunAsTheReadmeWritesThem) {
  ASSERT_EQ(e2e::run("command -v parallel >/dev/null"), 0)
      << "GNU parallel is missing (scripts/setup.sh --test installs it)";
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string whole = scratchDir.file("whole");
  scratch::writeFile(scratchDir.file("walk.anim"), kThreeKeys);
  ASSERT_EQ(runRender({scratchDir.file("walk.anim"), "-o", whole + "/f-%04d.png"}).status, 0);
  const std::string installed = "/usr/local/bin/quorin-render";
  const std::string repository = render_test::dataPath("../..");
  const std::vector<std::string> frames = names("frame-%04d.png", 0, 12);

  const struct {
    const char* name;
    std::string block;
    bool sameAsWhole;  // else another size
  } recipes[] = {{"parallel", readmeBlock("parallel --will-cite"), true},
                 {"slurm", readmeBlock("sbatch --array"), false},
                 {"kubernetes", readmeBlock("kubectl apply"), true}};
  for (const auto& recipe : recipes) {
    SCOPED_TRACE(recipe.name);
    ASSERT_FALSE(recipe.block.empty());
    const std::string folder = scratchDir.file(recipe.name);
    mkdir(folder.c_str(), 0755);
    scratch::writeFile(folder + "/walk.anim", kThreeKeys);
    std::string commands = recipe.block;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"/shared/anim", folder},
          {"QUORIN_RENDER=" + installed, "QUORIN_RENDER=" + render_test::renderPath()}})
      for (std::size_t at = commands.find(from); at != std::string::npos;
           at = commands.find(from, at + to.size()))
        commands.replace(at, from.size(), to);
    scratch::writeFile(scratchDir.file("recipe.sh"), commands);
    // The Slurm recipe runs from a clone of the repository; the Job's
    // volume is the folder.
    if (std::string(recipe.name) != "parallel") {
      ASSERT_EQ(symlink((repository + "/scripts").c_str(), (folder + "/scripts").c_str()), 0);
    }
    const std::string environment = "PATH='" + repository +
                                    "/tests/render/cluster':\"$PATH\" QUORIN_RENDER='" +
                                    render_test::renderPath() + "' KUBE_VOLUME='" + folder + "'";
    ASSERT_EQ(e2e::run("cd '" + folder + "' && " + environment + " bash -eu '" +
                       scratchDir.file("recipe.sh") + "' >'" + folder + ".log' 2>&1"),
              0)
        << commands << readFile(folder + ".log") << taskLogs(folder);
    ASSERT_EQ(listDir(folder + "/frames"), frames);
    if (!recipe.sameAsWhole) continue;
    for (int t = 0; t <= 12; ++t) {
      EXPECT_TRUE(readFile(folder + "/frames/" + frames[t]) ==
                  readFile(whole + "/" + names("f-%04d.png", t, t)[0]))
          << frames[t];
    }
  }

  // An array with a gap or a step, or not from 0, is refused before any
  // frame is written.
  const std::string slurm = scratchDir.file("slurm");
  for (const char* array : {"--array=1-8", "--array=0-14:2", "--array=0-3,5-7"}) {
    SCOPED_TRACE(array);
    scratch::removeTree(slurm + "/frames");
    EXPECT_NE(e2e::run("cd '" + slurm + "' && PATH='" + repository +
                       "/tests/render/cluster':\"$PATH\" sbatch " + array +
                       " scripts/cluster/render.sbatch walk.anim frames/f-%04d.png >/dev/null"),
              0);
    EXPECT_EQ(access((slurm + "/frames").c_str(), F_OK), -1);
  }
}

// On a terminal every export of more than one frame states its ticks, then
// counts them; a shard that owns no tick says so and writes nothing; the ray
// file's warning comes once a run, not once a frame.
TEST(AnimationRender, ProgressAndNoticesGoToStandardError) {
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string anim = scratchDir.file("three.anim");
  scratch::writeFile(anim, kThreeKeys);
  const struct {
    std::vector<std::string> args;
    int ticks;  // 0: none stated
  } cases[] = {
      {{anim, "-o", scratchDir.file("keys.glb")}, 13},
      {{anim, "-o", scratchDir.file("png/f-%02d.png")}, 13},
      {{anim, "--shard", "1/4", "-o", scratchDir.file("shard/f-%02d.pos")}, 3},
      {{anim, "--time", "0.1", "-o", scratchDir.file("one.png")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    int status = -1;
    const std::string terminal = render_test::runOnTerminal(c.args, status);
    EXPECT_EQ(status, 0) << terminal;
    if (c.ticks == 0) {
      EXPECT_EQ(terminal, "");
      continue;
    }
    const std::string n = std::to_string(c.ticks);
    EXPECT_EQ(terminal.rfind("quorin-render: " + n + " ticks to write\r\n", 0), 0) << terminal;
    EXPECT_NE(terminal.find("\rquorin-render: tick " + n + " of " + n + "\r\n"), std::string::npos)
        << terminal;
  }
  EXPECT_EQ(listDir(scratchDir.file("shard")), names("f-%02d.pos", 1, 12, 4));

  const render_test::Run none =
      runRender({anim, "--shard", "13/16", "-o", scratchDir.file("none/f-%02d.png")});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, "quorin-render: shard 13/16 owns no tick of 0 to 12: nothing to write\n");
  EXPECT_EQ(access(scratchDir.file("none").c_str(), F_OK), -1);

  const render_test::Run rays = runRender({anim, "-o", scratchDir.file("ray/f-%02d.ray")});
  EXPECT_EQ(rays.status, 0);
  EXPECT_EQ(rays.err, "Warning: Ray file may render differently.\n");
  EXPECT_EQ(listDir(scratchDir.file("ray")).size(), 13u);
}

// SIGINT or SIGTERM at a random moment of a long run ends it with 128 + the
// signal and leaves no temporary file. A ray file is written while its
// frame is drawn, so most moments fall inside a save.
TEST(AnimationRender, ASignalLeavesNoTemporaryFile) {
  scratch::Dir scratchDir("quorin-anim-test");
  const std::string anim = scratchDir.file("long.anim");
  scratch::writeFile(anim, "QUORIN-ANIMATION 1\n" + keyText("0", "linear", 0) +
                               keyText("100", "linear", 60));
  std::mt19937 random(std::random_device{}());
  for (int run = 0; run < 12; ++run) {
    const int signal = run % 2 ? SIGINT : SIGTERM;
    const std::string folder = scratchDir.file("run" + std::to_string(run));
    const std::string pattern = folder + (run % 4 < 2 ? "/f-%04d.ray" : "/f-%04d.png");
    SCOPED_TRACE(pattern + (signal == SIGINT ? " SIGINT" : " SIGTERM"));
    std::vector<std::string> args = {render_test::renderPath(), anim, "--size", "960x540",
                                     "-o", pattern};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // A few runs end during start-up; the rest once their first file is there.
    if (run % 3 != 0)
      for (int polls = 0; polls < 60000 && listDir(folder).empty(); ++polls) usleep(1000);
    usleep(std::uniform_int_distribution<useconds_t>(0, 100000)(random));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::vector<std::string> left = listDir(folder);
    // A signal before the tool's main has it die of the signal, before any
    // file could be made.
    const bool beforeMain = WIFSIGNALED(status) && WTERMSIG(status) == signal && left.empty();
    EXPECT_TRUE(beforeMain || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal))
        << status;
    for (const std::string& name : left) EXPECT_NE(name[0], '.') << name;
  }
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
