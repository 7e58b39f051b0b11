// The undo history's memory after 300 clicks on Smooth with the largest
// animation file open, beside its floor measured in the same run: the
// memory of that file's keys, read and held, with no history. The file is
// the largest the reader takes: kMaxKeys keys of the longest text. Each
// figure is the heap in use (mallinfo2) above the heap before the file was
// read; the history's own count of its bytes, and the peak resident set of
// the whole run, are printed beside them.
//
// The edits go through the application's own key commands, without a
// window: the time to a key, then its ease flipped.
//
// history_memory [EDITS]   (default 300)

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/modeler_application.h"
#include "files/animation_file.h"

namespace {

double heapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

double peakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int edits = argc > 1 ? std::atoi(argv[1]) : 300;
  char path[] = "/tmp/quorin-history-memory-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);

  // The largest valid file: every key smooth, every value -1000000, the
  // latest times
  {
    std::vector<PoseKey> list(kMaxKeys);
    for (std::size_t i = 0; i < kMaxKeys; ++i) {
      list[i].milliseconds = kMaxKeyMilliseconds - static_cast<int>(kMaxKeys - 1 - i) * 25;
      list[i].ease = KeyEase::Smooth;
      list[i].values.fill(-1e6);
    }
    PoseKeys keys;
    if (!keys.assign(std::move(list)) || !saveAnimationFile(path, keys)) return 1;
  }
  std::FILE* file = std::fopen(path, "rb");
  std::fseek(file, 0, SEEK_END);
  const double fileMegabytes = std::ftell(file) / 1e6;
  std::fclose(file);

  const double before = heapMegabytes();
  ModelerApplication* app = ModelerApplication::Instance();
  double floor = 0;
  {
    PoseKeys keys;
    std::string reason;
    if (!readAnimationFile(path, keys, reason)) {
      std::fprintf(stderr, "history_memory: %s\n", reason.c_str());
      return 1;
    }
    std::remove(path);
    floor = heapMegabytes() - before;
    app->ReplaceKeys(keys);  // the opening is a step of its own
  }
  const double opened = heapMegabytes() - before;
  const std::size_t openedBytes = app->History().bytes();
  for (int i = 0; i < edits; ++i) {
    const PoseKey& key = app->Keys().keys()[static_cast<std::size_t>(i * 97) % kMaxKeys];
    app->SetKeyTime(key.milliseconds);
    app->SetKeyEase(key.ease == KeyEase::Smooth ? KeyEase::Linear : KeyEase::Smooth);
  }
  const double edited = heapMegabytes() - before;

  std::printf("largest valid animation file: %zu keys, %.1f MB\n", kMaxKeys, fileMegabytes);
  std::printf("%-44s %8s %14s\n", "", "heap MB", "history bytes");
  std::printf("%-44s %8.1f %14s\n", "floor: the file's keys, no history", floor, "-");
  std::printf("%-44s %8.1f %14zu\n", "opened in the program (one step)", opened, openedBytes);
  std::printf("%-44s %8.1f %14zu\n", (std::to_string(edits) + " Smooth clicks after it").c_str(),
              edited, app->History().bytes());
  std::printf("history steps: %zu; peak resident set of the run: %.1f MB\n",
              app->History().undoCount(), peakMegabytes());
  ModelerApplication::Destroy();
  return 0;
}
