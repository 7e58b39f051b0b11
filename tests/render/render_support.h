#pragma once

// Running the built quorin-render and comparing its pictures, for the tool's
// tests and the equivalence test.

#include <string>
#include <vector>

#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace render_test {

struct Run {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string err;  // everything written to standard error
  std::string out;  // everything written to standard output
  bool timedOut = false;
};

struct RunLimits {
  double timeoutSeconds = 120;  // then the run is killed: status -1, timedOut set
  long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes, SIGXFSZ at its default; -1: none
  bool ordinaryUser = false;    // run as uid and gid 65534 when the tests run as root
};

// Runs quorin-render with args (no shell in between) and waits for it, at
// most limits.timeoutSeconds.
Run runRender(const std::vector<std::string>& args, const RunLimits& limits = {});

// Names in dir, sorted, temporary dot files included.
using scratch::listDir;
using scratch::readFile;

// An 8-bit RGB or RGBA PNG; empty on any failure.
e2e::Image loadPng(const std::string& path);

// The comparison the golden and equivalence tests use. llvmpipe on another
// CPU (another vector width, another LLVM) may shade a few levels apart and
// move a rasterised edge by a pixel; a changed pose or draw moves thousands
// of pixels by far more.
constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.005;

// Empty when actual matches expected within the tolerance; otherwise says by
// how much and writes diffPath: differing pixels white, others dimmed.
std::string compareImages(const e2e::Image& expected, const e2e::Image& actual,
                          const std::string& diffPath);

// Runs quorin-render with args (each quoted for the shell, without a single
// quote) on a terminal of its own, through script(1); what the terminal
// showed, its line ends as "\r\n", and the exit status in status.
std::string runOnTerminal(const std::vector<std::string>& args, int& status);

// Path of the built quorin-render, for commands run through a shell.
std::string renderPath();

// Path of a file in the tests' source folder (tests/render).
std::string dataPath(const std::string& name);

}  // namespace render_test
