// quorin-modeler's command line without a display: help and version print
// and end, a line it cannot use ends with status 2 and a message. None of
// them may need a window (DISPLAY is unset, so one would fail to open).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/e2e.h"

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

Outcome runWithoutDisplay(const std::string& arguments) {
  Outcome o;
  const std::string command = "env -u DISPLAY '" + e2e::modelerPath() + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return o;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.output.append(buffer, n);
  const int status = pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(CommandLine, HelpVersionAndRefusalsNeedNoDisplay) {
  const struct {
    const char* arguments;
    int status;
    std::vector<const char*> says;
  } cases[] = {
      {"--help", 0, {"usage: quorin-modeler", "FILE.pos", "-di[splay]", "-g[eometry]", "README"}},
      {"-h", 0, {"usage: quorin-modeler"}},
      {"a.pos --help", 0, {"usage: quorin-modeler"}},
      {"--version", 0, {"quorin-modeler 1.0\n"}},
      {"a.pos b.pos", 2, {"quorin-modeler: more than one position file given ('a.pos' and 'b.pos')"}},
      {"-- a.pos -b.pos", 2, {"more than one position file"}},
      {"--frobnicate", 2, {"unknown option '--frobnicate'", "--help"}},
      {"a.pos -geometry", 2, {"unknown option '-geometry', or its value is missing"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = runWithoutDisplay(c.arguments);
    EXPECT_EQ(o.status, c.status) << o.output;
    for (const char* text : c.says) EXPECT_NE(o.output.find(text), std::string::npos) << o.output;
  }
}

}  // namespace
