// The main of the GUI tests: it ends the process without its exit handlers.
// A GUI test once hung for minutes after all its tests had passed, in the
// teardown of a GL context and windows still open at exit; nothing a test
// checks happens there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::fflush(nullptr);
  _exit(status);
}
