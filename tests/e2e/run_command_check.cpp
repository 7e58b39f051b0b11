// The README's run command, checked as a new user meets it: the command given
// as the only argument brings up both windows, and closing the main window
// ends it with status 0. scripts/test.sh runs it on scripts/run.sh.

#include <cstdio>

#include "tests/support/e2e.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s COMMAND\n", argv[0]);
    return 2;
  }
  e2e::Program p({}, "", argv[1]);
  if (!p.started()) {
    std::fprintf(stderr, "%s: the windows did not come up\n%s", argv[1], p.standardError().c_str());
    return 1;
  }
  p.closeWindow(p.mainWindow());
  const int status = p.waitExit(10);
  if (status != 0) {
    std::fprintf(stderr, "%s: closing the main window ended it with %d\n%s", argv[1], status,
                 p.standardError().c_str());
    return 1;
  }
  std::printf("%s: both windows came up; closing the main window ended it with 0\n", argv[1]);
  return 0;
}
