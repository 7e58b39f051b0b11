#pragma once

// Files no position file may be, made in a directory, each with the reason
// the reader must give: what is no regular file (the FIFO must be refused
// before anyone writes to it), what is too large, and numbers that would make
// the view or the figure non-finite.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"

struct HostilePositionFile {
  std::string path;
  std::string reason;
};

inline std::vector<HostilePositionFile> makeHostilePositionFiles(const std::string& dir) {
  const auto write = [&](const std::string& name, const std::string& text) {
    scratch::writeFile(dir + "/" + name, text);
    return dir + "/" + name;
  };
  const std::string fifo = dir + "/fifo.pos";
  mkfifo(fifo.c_str(), 0644);
  const std::string sub = dir + "/sub";
  mkdir(sub.c_str(), 0755);
  const std::string line1 = "0.5 1 -10 0.25 1 2 3\n";
  const std::string rule =
      "; a position file's numbers must be finite and lie between -1000000 and 1000000";
  return {
      {"/dev/zero", "not a regular file but a character device"},
      {fifo, "not a regular file but a FIFO"},
      {write("big.pos", line1 + std::string(2 << 20, '\n')),
       "larger than 1 MiB (1048576 bytes), the most a position file may hold"},
      {sub, "not a regular file but a directory"},
      {write("six.pos", "0.5 1 -10 0.25 1 2\n"),
       "not a position file: it does not start with seven camera numbers"},
      {write("far.pos", "0 0 3e38 0 0 0 3e38\n"), "the camera's dolly is 3e+38" + rule},
      {write("tall.pos", line1 + "0 1\n3 1e20\n"), "the value of control 3 is 1e+20" + rule},
      {write("jump.pos", line1 + "16 1e20\n"), "the value of control 16 is 1e+20" + rule},
      {write("nan.pos", line1 + "0 1\n4 nan\n"), "the value of control 4 is nan" + rule},
      {write("inf.pos", line1 + "0 1\n1 -inf\n"), "the value of control 1 is -inf" + rule},
  };
}
