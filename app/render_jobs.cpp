#include "app/render_jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

int runJobs(int count, const std::function<int(int index)>& job) {
  // Buffered output would otherwise be written once by every child.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<pid_t> children;
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // An exception unwinds to main, which reports it in this child.
      const int status = job(i);
      std::fflush(stdout);
      std::fflush(stderr);
      _exit(status);
    }
    if (pid < 0) {
      std::fprintf(stderr, "quorin-render: cannot start job %d of %d: %s\n", i + 1, count,
                   std::strerror(errno));
      failed = true;
      break;
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
  }
  return failed ? 1 : 0;
}
