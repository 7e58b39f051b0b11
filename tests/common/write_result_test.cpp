#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/tick_run.h"
#include "common/write_result.h"

// A failure's words: the program's reason over the system's, the system's in
// strerror's text, the caller's fallback when neither says anything.
TEST(WriteResult, ReasonPrefersTheProgramsThenTheSystems) {
  const struct {
    const char* name;
    WriteResult result;
    std::string known;
  } cases[] = {
      {"errno", WriteResult::failed(ENOSPC), std::strerror(ENOSPC)},
      {"not a regular file", WriteResult::failed(kNotRegularFileError), "not a regular file"},
      {"own reason", WriteResult::failed(EIO, "the view changed"), "the view changed"},
      {"none", WriteResult::failed(0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.result);
    EXPECT_FALSE(c.result.cancelled);
    EXPECT_EQ(c.result.knownReason(), c.known);
    EXPECT_EQ(c.result.reason(), c.known.empty() ? c.result.unknown : c.known);
  }
  EXPECT_TRUE(WriteResult());
  EXPECT_TRUE(WriteResult::stopped().cancelled);
}

namespace {

// The ticks a run visited and the progress it reported.
struct Visits {
  std::vector<int> ticks;
  std::vector<std::pair<int, int>> progress;

  TickRun run(int first, int last, int step) {
    TickRun r;
    r.first = first, r.last = last, r.step = step;
    r.tick = [this](int t) {
      ticks.push_back(t);
      return WriteResult();
    };
    r.progress = [this](int done, int count) { progress.emplace_back(done, count); };
    return r;
  }
};

}  // namespace

TEST(TickRun, VisitsExactlyItsTicksInOrder) {
  const struct {
    int first, last, step;
    std::vector<int> ticks;
  } cases[] = {
      {0, 4, 1, {0, 1, 2, 3, 4}},
      {1, 9, 3, {1, 4, 7}},  // a share of a pattern: every third tick from 1
      {2, 2, 5, {2}},
      {0, -1, 1, {}},  // no tick at all
      {3, 1, 2, {}},   // a share that owns none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " by " << c.step);
    Visits v;
    const TickRun run = v.run(c.first, c.last, c.step);
    EXPECT_EQ(run.count(), static_cast<int>(c.ticks.size()));
    EXPECT_TRUE(runTicks(run));
    EXPECT_EQ(v.ticks, c.ticks);
    std::vector<std::pair<int, int>> progress;
    for (int i = 1; i <= static_cast<int>(c.ticks.size()); ++i)
      progress.emplace_back(i, static_cast<int>(c.ticks.size()));
    EXPECT_EQ(v.progress, progress);
  }
}

// A failed tick ends the run with its own result, unreported; a Cancel
// thrown by progress ends it after the tick it followed.
TEST(TickRun, StopsAtAFailureOrACancel) {
  Visits failing;
  TickRun run = failing.run(0, 9, 1);
  run.tick = [&failing](int t) {
    failing.ticks.push_back(t);
    return t == 3 ? WriteResult::failed(ENOSPC) : WriteResult();
  };
  const WriteResult result = runTicks(run);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(failing.ticks, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(failing.progress.size(), 3u);

  struct Cancelled {};
  Visits cancelled;
  run = cancelled.run(0, 9, 1);
  run.progress = [](int done, int) {
    if (done == 2) throw Cancelled();
  };
  EXPECT_THROW(runTicks(run), Cancelled);
  EXPECT_EQ(cancelled.ticks, (std::vector<int>{0, 1}));
}
