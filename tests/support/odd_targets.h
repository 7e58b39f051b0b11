#pragma once

// Save targets that are no plain file: a FIFO, a device through a link, a
// name near the file system's limit and a dangling link, made in one
// directory for one file ending. Each kind of save is tried on all four.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"

class OddTargets {
 public:
  struct Target {
    std::string path;
    bool refused;         // the save must fail and leave the target as it is
    std::string written;  // where a save that succeeds puts its bytes
  };

  OddTargets(const std::string& dir, const std::string& ending)
      : dir_(dir),
        fifo_(dir + "/fifo" + ending),
        device_(dir + "/null" + ending),
        dangling_(dir + "/dangling" + ending) {
    ok_ = mkfifo(fifo_.c_str(), 0644) == 0 && symlink("/dev/null", device_.c_str()) == 0 &&
          symlink("named", dangling_.c_str()) == 0;
    const std::string longName = dir + "/" + std::string(250 - ending.size(), 'n') + ending;
    targets_ = {{fifo_, true, ""},
                {device_, true, ""},
                {longName, false, longName},
                {dangling_, false, dir + "/named"}};
  }

  bool made() const { return ok_; }
  const std::vector<Target>& targets() const { return targets_; }

  // After every save: the FIFO and the device are what they were, both links
  // are still links, and no temporary file is left beside them.
  void expectKept() const {
    struct stat st;
    ASSERT_EQ(stat(fifo_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still a device";
    for (const std::string& link : {device_, dangling_}) {
      ASSERT_EQ(lstat(link.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is still a link";
    }
    EXPECT_EQ(scratch::listDir(dir_).size(), 5u) << "no temporary file left";
  }

 private:
  std::string dir_, fifo_, device_, dangling_;
  std::vector<Target> targets_;
  bool ok_ = false;
};
