// The built program's walk cycle, switched on and off from the Animate menu.

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

TEST(WalkCycle, AnimateEnableMovesTheFigureUntilSwitchedOff) {
  e2e::Program p;
  ASSERT_TRUE(p.started()) << p.standardError();
  const e2e::Image still = p.grabSettled(p.modelWindow());
  ASSERT_FALSE(still.empty());

  ASSERT_TRUE(p.menu("Animate/Enable"));  // on
  const e2e::Image first = p.grabChanged(p.modelWindow(), still);
  const e2e::Image second = p.grabChanged(p.modelWindow(), first);
  EXPECT_GT(e2e::fractionDiffering(still, first, 8), 0.005) << "the walk should start";
  EXPECT_GT(e2e::fractionDiffering(first, second, 8), 0.005) << "the figure should keep moving";

  ASSERT_TRUE(p.menu("Animate/Enable"));  // off
  const e2e::Image stopped = p.grabSettled(p.modelWindow());
  // A walk that goes on shows within a few ticks; only time can show it does not.
  e2e::sleepSeconds(0.4);
  EXPECT_EQ(e2e::fractionDiffering(stopped, p.grab(p.modelWindow()), 0), 0.0)
      << "the walk should stop";
  EXPECT_GT(e2e::fractionDiffering(still, stopped, 8), 0.005)
      << "the pose stays where the walk stopped";

  p.closeWindow(p.mainWindow());
  EXPECT_TRUE(p.answerUntitled("d")) << "the walked pose is given up";
  EXPECT_EQ(p.waitExit(10), 0) << p.standardError();
}

}  // namespace
