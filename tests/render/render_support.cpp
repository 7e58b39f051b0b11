/*
 * Starts the built render tool in child processes, collects what it wrote and how it ended, and
 * judges its pictures against reference ones. runRender sends the child's output to scratch files
 * and reads them back once the child is gone; runOnTerminal goes through a shell and a terminal of
 * its own instead. Failures come back as values: status -1, an empty image, or a message from
 * compareImages, which can therefore take whatever loadPng returned.
 */
#include "tests/render/render_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace render_test {

std::string renderPath() { return QUORIN_RENDER_PATH; }

// The command passes through two shells: double quotes hold it together for popen's, single quotes
// hold each argument for the one script starts. Arguments must therefore avoid quotes, dollar
// signs and backquotes.
std::string runOnTerminal(const std::vector<std::string>& args, int& status) {
  std::string command = "'" + renderPath() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  std::FILE* pipe = popen(("script -qec \"" + command + "\" /dev/null").c_str(), "r");
  if (!pipe) {
    status = -1;
    return "";
  }
  std::string terminal;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) terminal.append(buffer, n);
  const int ended = pclose(pipe);
  status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  return terminal;
}

Run runRender(const std::vector<std::string>& args, const RunLimits& limits) {
  Run run;
  scratch::Dir scratchDir("quorin-render-run");
  const std::string& dir = scratchDir.path();
  const std::string errPath = dir + "/stderr";
  const std::string outPath = dir + "/stdout";

  // An ordinary user may not reach the build folder (a clone under a
  // private temporary folder), so that run takes a copy from a folder it can.
  std::string program = QUORIN_RENDER_PATH;
  const bool asOrdinaryUser = limits.ordinaryUser && geteuid() == 0;
  if (asOrdinaryUser) {
    program = dir + "/quorin-render";
    std::ifstream from(QUORIN_RENDER_PATH, std::ios::binary);
    // The unnamed stream closes at the end of this statement. Linux refuses to execute a file that
    // is still open for writing.
    std::ofstream(program, std::ios::binary) << from.rdbuf();
    if (chmod(program.c_str(), 0755) != 0 || chmod(dir.c_str(), 0755) != 0) {
      run.err = "cannot prepare a copy of quorin-render for an ordinary user";
      return run;
    }
  }
  // Owns the strings argv points into, so it must not grow or go away before execve.
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The tool needs no X server: it runs without DISPLAY.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  env.push_back(nullptr);

  // Everything the child does before exec is async-signal-safe.
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    // Opened before the change of user, because uid 65534 may not create files in root's folder
    // with mode 0755.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // An ignored signal stays ignored across exec, so the default is restored here.
    signal(SIGXFSZ, SIG_DFL);
    if (limits.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(limits.fileSizeLimit),
                         static_cast<rlim_t>(limits.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Group first: after setuid the process no longer has the right to change its group.
    if (asOrdinaryUser && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(127);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  if (pid > 0) {
    // A watchdog: poll until the tool ends or its time is up.
    int status = 0;
    pid_t done = 0;
    // t adds up the sleeps and not the clock, so the real limit is slightly longer.
    for (double t = 0; (done = waitpid(pid, &status, WNOHANG)) == 0; t += 0.01) {
      if (t > limits.timeoutSeconds) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.timedOut = true;
        break;
      }
      usleep(10000);
    }
    // A signal, a timeout or a failed waitpid (done is -1) gives -1; a failed fork leaves the
    // initial -1.
    run.status = !run.timedOut && done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  run.err = readFile(errPath);
  run.out = readFile(outPath);
  return run;
}

e2e::Image loadPng(const std::string& path) {
  e2e::Image image;
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // Set between the two calls: the first fills in the file's own format, and this makes the second
  // convert to three bytes a pixel.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return image;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb = std::move(rgb);
  return image;
}

std::string compareImages(const e2e::Image& expected, const e2e::Image& actual,
                          const std::string& diffPath) {
  char text[256];
  if (expected.empty() || actual.empty()) return "an image is missing or unreadable";
  if (expected.width != actual.width || expected.height != actual.height) {
    std::snprintf(text, sizeof text, "size %dx%d, expected %dx%d", actual.width, actual.height,
                  expected.width, expected.height);
    return text;
  }
  // At 340x296, which is 100640 pixels, up to 503 may differ.
  const double share = e2e::fractionDiffering(expected, actual, kChannelTolerance);
  if (share <= kDifferingShare) return "";

  e2e::Image diff = actual;
  int largest = 0;
  for (std::size_t i = 0; i < diff.rgb.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; ++c)
      d = std::max(d, std::abs(int(expected.rgb[i + c]) - int(actual.rgb[i + c])));
    largest = std::max(largest, d);
    // A difference of 25 turns the pixel white; at 24 it keeps a quarter of its brightness, 200
    // becoming 50.
    for (int c = 0; c < 3; ++c)
      diff.rgb[i + c] =
          d > kChannelTolerance ? 255 : static_cast<std::uint8_t>(actual.rgb[i + c] / 4);
  }
  diff.savePng(diffPath);
  std::snprintf(
      text, sizeof text,
      "%.3f%% of the pixels differ by more than %d (allowed %.3f%%), largest difference %d; "
      "difference image %s",
      share * 100, kChannelTolerance, kDifferingShare * 100, largest, diffPath.c_str());
  return text;
}

std::string dataPath(const std::string& name) {
  return std::string(QUORIN_RENDER_DATA) + "/" + name;
}

}  // namespace render_test
