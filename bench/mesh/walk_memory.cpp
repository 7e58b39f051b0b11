// Peak memory of quorin-render writing the walk as one animated .glb, for
// one loop (124 ticks) and for 2000 ticks, and an animation file whose
// keys move every limb, for 124 and 4000 ticks, beside its floor measured
// in the same run: the same process writing the still figure as a .glb. The walk
// keeps per tick only the joint rotations that move, so the two walks should
// differ by little more than their channel data (16 bytes a moving joint a
// tick, 4 joints, and 4 bytes of time). Each figure is the process's peak
// resident set (getrusage's ru_maxrss of the child) and its wall time.
//
// llvmpipe's threads each keep memory of their own, which varies from run
// to run by tens of MB; the runs draw on the calling thread alone
// (LP_NUM_THREADS=0, unless set), so that what a tick adds shows.
//
// walk_memory [DETAIL]   (DETAIL as quorin-render's --detail, default high)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double megabytes = 0;  // peak resident set
  double seconds = 0;
  double fileMegabytes = 0;
};

Run run(std::vector<std::string> args, const std::string& output) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.megabytes = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  struct stat s {};
  if (stat(output.c_str(), &s) == 0) r.fileMegabytes = s.st_size / 1e6;
  std::remove(output.c_str());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string detail = argc > 1 ? argv[1] : "high";
  char pattern[] = "/tmp/quorin-walk-memory-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  const std::string tool = QUORIN_RENDER_PATH;
  setenv("LP_NUM_THREADS", "0", 0);

  std::printf("quorin-render --detail %s, peak resident set and wall time\n", detail.c_str());
  std::printf("%-34s %10s %9s %9s\n", "", "peak MB", "seconds", "file MB");
  const Run floor = run({tool, "--detail", detail, "-o", dir + "/still.glb"}, dir + "/still.glb");
  std::printf("%-34s %10.1f %9.2f %9.2f\n", "floor: the still figure, .glb", floor.megabytes,
              floor.seconds, floor.fileMegabytes);
  bool ok = floor.ok;
  for (const char* ticks : {"124", "2000"}) {
    const std::string out = dir + "/walk.glb";
    const Run walk =
        run({tool, "--detail", detail, "--walk", "1", "--frames", ticks, "-o", out}, out);
    ok = ok && walk.ok;
    const std::string label = std::string("walk --frames ") + ticks + ", one .glb";
    std::printf("%-34s %10.1f %9.2f %9.2f  (%+.1f MB over the floor)\n", label.c_str(),
                walk.megabytes, walk.seconds, walk.fileMegabytes, walk.megabytes - floor.megabytes);
  }
  // Keyed animations, every control easing between two keys (smooth, so
  // that every tick is a key of the file): 124 and 4000 ticks (the second
  // key at tick 123 or 3999) into one .glb.
  for (const char* last : {"3.075", "99.975"}) {
    const std::string anim = dir + "/keys.anim";
    std::FILE* f = std::fopen(anim.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "QUORIN-ANIMATION 1\n");
    for (const char* time : {"0", last}) {
      const bool second = time == last;
      std::fprintf(f, "key %s smooth\n", time);
      const double startup[17] = {0, 0, 0, 3, 0.5, 0, 0, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0};
      for (int i = 0; i < 17; ++i)
        std::fprintf(f, "%d %f\n", i, startup[i] + (second && i != 3 && i != 4 && i < 15 ? 30 : 0));
    }
    std::fclose(f);
    const std::string out = dir + "/keys.glb";
    const Run keyed = run({tool, "--detail", detail, anim, "-o", out}, out);
    std::remove(anim.c_str());
    ok = ok && keyed.ok;
    const std::string label = std::string("keys to ") + last + " s, one .glb";
    std::printf("%-34s %10.1f %9.2f %9.2f  (%+.1f MB over the floor)\n", label.c_str(),
                keyed.megabytes, keyed.seconds, keyed.fileMegabytes,
                keyed.megabytes - floor.megabytes);
  }
  rmdir(dir.c_str());
  if (!ok) std::fprintf(stderr, "walk_memory: a run failed\n");
  return ok ? 0 : 1;
}
