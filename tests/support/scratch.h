#pragma once

// Files for tests: a private directory that goes away with the test, and
// whole-file reads and writes.

#include <string>
#include <vector>

namespace scratch {

// A new empty directory under $TMPDIR (or /tmp), removed with everything in
// it when the object is destroyed.
class Dir {
 public:
  explicit Dir(const char* tag = "quorin-test");
  ~Dir();
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;

  const std::string& path() const { return path_; }
  // Leaves the directory in place, for a failure's files to be looked at.
  void keep() { keep_ = true; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Every entry but "." and "..", sorted: a leftover temporary file
  // (".name.XXXXXX") shows here too.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
  bool keep_ = false;
};

std::vector<std::string> listDir(const std::string& dir);
std::string readFile(const std::string& path);  // "" when unreadable
void writeFile(const std::string& path, const std::string& bytes);
void removeTree(const std::string& path);

}  // namespace scratch
