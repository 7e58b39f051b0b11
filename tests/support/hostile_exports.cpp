/*
 * Sets up directories in which an OBJ export with its .mtl must succeed or fail in a known way,
 * then checks what the export left on disk. makeHostileExports gives each case its own directory
 * and records either the .mtl expected or the path that fails and the reason. A snapshotDir taken
 * after this setup and before the export goes to expectExportOutcome, which compares it with a
 * fresh one; an empty failed selects the success checks. OrdinaryUserScope belongs around the
 * export alone, since the setup's chown needs root.
 */
#include "tests/support/hostile_exports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "tests/support/scratch.h"

namespace {

// Used as user id and as group id alike.
constexpr uid_t kNobody = 65534;

const char kOldObj[] = "old figure\n";
const char kOldMtl[] = "old materials\n";

}  // namespace

std::vector<HostileExport> makeHostileExports(const std::string& root) {
  // The ordinary user must be able to pass through root to reach the case directories.
  chmod(root.c_str(), 0755);
  std::vector<HostileExport> cases;
  // Each case gets a directory an ordinary user may write in.
  const auto add = [&](const std::string& what) -> HostileExport& {
    HostileExport c;
    c.what = what;
    c.dir = root + "/" + std::to_string(cases.size());
    mkdir(c.dir.c_str(), 0777);
    // mkdir's mode is cut by the umask (0777 becomes 0755 under 022); chmod's is not.
    chmod(c.dir.c_str(), 0777);
    cases.push_back(c);
    // The reference points into the vector, so the next add may leave it dangling; each block
    // below finishes with its c before another case is added.
    return cases.back();
  };
  const auto sameFile = [](HostileExport& c, const std::string& mtl) {
    // Copies the target, so a case sets c.target before it calls this.
    c.failed = c.target;
    c.reason = "its material file '" + mtl + "' is the same file";
  };

  // The .obj and its .mtl one file
  {
    HostileExport& c = add("a .mtl name with the OBJ filter");
    c.target = c.dir + "/self.mtl";
    c.chooserOnly = true;
    scratch::writeFile(c.target, kOldMtl);
    sameFile(c, c.target);
  }
  {
    HostileExport& c = add("the .obj a link to its .mtl");
    c.target = c.dir + "/g.obj";
    scratch::writeFile(c.dir + "/g.mtl", kOldMtl);
    // A relative link resolves from the link's own directory, so this names the g.mtl beside it.
    symlink("g.mtl", c.target.c_str());
    sameFile(c, c.dir + "/g.mtl");
  }
  {
    HostileExport& c = add("the .mtl a link to its .obj");
    c.target = c.dir + "/h.obj";
    scratch::writeFile(c.target, kOldObj);
    symlink("h.obj", (c.dir + "/h.mtl").c_str());
    sameFile(c, c.dir + "/h.mtl");
  }

  // Names that readers split
  {
    HostileExport& c = add("a space in the name");
    c.target = c.dir + "/with space.obj";
    c.mtl = c.dir + "/with_space.mtl";
  }
  {
    HostileExport& c = add("leading and trailing spaces");
    c.target = c.dir + "/ padded .obj";
    c.mtl = c.dir + "/_padded_.mtl";
    scratch::writeFile(c.dir + "/ padded .mtl", kOldMtl);  // not this file's any more
  }
  {
    HostileExport& c = add("a line break in the name");
    c.target = c.dir + "/two\nlines.obj";
    c.failed = c.target;
    c.reason = "an OBJ file's name may not hold a line break";
  }

  // The .mtl is the part that fails
  {
    HostileExport& c = add("a read-only .mtl");
    c.target = c.dir + "/ro.obj";
    // Root writes through a 0444 mode; only without root does the refusal happen.
    c.ordinaryUser = true;
    scratch::writeFile(c.target, kOldObj);
    chmod(c.target.c_str(), 0666);  // only the .mtl is refused
    scratch::writeFile(c.dir + "/ro.mtl", kOldMtl);
    chmod((c.dir + "/ro.mtl").c_str(), 0444);
    c.failed = c.dir + "/ro.mtl";
    c.reason = "Permission denied";
  }
  {
    HostileExport& c = add("the .mtl a directory");
    c.target = c.dir + "/d.obj";
    scratch::writeFile(c.target, kOldObj);
    mkdir((c.dir + "/d.mtl").c_str(), 0755);
    c.failed = c.dir + "/d.mtl";
    c.reason = "Is a directory";
  }
  {
    HostileExport& c = add("the .mtl a FIFO");
    c.target = c.dir + "/f.obj";
    scratch::writeFile(c.target, kOldObj);
    mkfifo((c.dir + "/f.mtl").c_str(), 0666);
    c.failed = c.dir + "/f.mtl";
    c.reason = "not a regular file";
  }
  {
    HostileExport& c = add("the .mtl a link into a missing directory");
    c.target = c.dir + "/l.obj";
    scratch::writeFile(c.target, kOldObj);
    symlink("missing/l.mtl", (c.dir + "/l.mtl").c_str());
    c.failed = c.dir + "/l.mtl";
    c.reason = "No such file or directory";
  }
  {
    HostileExport& c = add("the .obj a directory");
    c.target = c.dir + "/o.obj";
    mkdir(c.target.c_str(), 0755);
    scratch::writeFile(c.dir + "/o.mtl", kOldMtl);
    c.failed = c.target;
    c.reason = "Is a directory";
  }

  // The .obj cannot replace its old file once the .mtl has replaced its
  // own: in a sticky directory the user may write root's file but not
  // rename over it.
  {
    HostileExport& c = add("the .obj rename fails after the .mtl's");
    c.target = c.dir + "/s.obj";
    c.ordinaryUser = true;
    chmod(c.dir.c_str(), 01777);
    scratch::writeFile(c.target, kOldObj);
    chmod(c.target.c_str(), 0666);
    scratch::writeFile(c.dir + "/s.mtl", kOldMtl);
    // The sticky bit lets a file's owner rename over it, so the .mtl step passes for this user
    // while root's s.obj refuses.
    if (chown((c.dir + "/s.mtl").c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
    c.failed = c.target;
    c.reason = "Operation not permitted";
  }
  return cases;
}

DirSnapshot snapshotDir(const std::string& dir) {
  DirSnapshot out;
  for (const std::string& name : scratch::listDir(dir)) {
    const std::string path = dir + "/" + name;
    struct stat st;
    // lstat describes a link itself, so links with no target are recorded too, and a link replaced
    // by a file shows up as a difference.
    if (lstat(path.c_str(), &st) != 0) continue;
    std::ostringstream what;
    // Mode and owner count as well as content: root's 0444 file starts with "444 0 file ".
    what << std::oct << (st.st_mode & 07777) << std::dec << " " << st.st_uid << " ";
    if (S_ISREG(st.st_mode)) {
      // Small files as they are, large ones by size and hash, so that a
      // difference reads in one line.
      const std::string bytes = scratch::readFile(path);
      what << "file ";
      if (bytes.size() <= 64)
        what << bytes;
      else
        what << bytes.size() << " bytes, hash " << std::hash<std::string>()(bytes);
    } else if (S_ISLNK(st.st_mode)) {
      std::vector<char> target(4096);
      const ssize_t n = readlink(path.c_str(), target.data(), target.size());
      // readlink writes no terminating zero, so its return value gives the length.
      what << "link " << std::string(target.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      what << "directory";
      for (const auto& [inner, kind] : snapshotDir(path)) out[name + "/" + inner] = kind;
    } else {
      // Recorded by type without opening, as reading a FIFO that has no writer would block. A FIFO
      // gives "other 4096".
      what << "other " << (st.st_mode & S_IFMT);
    }
    out[name] = what.str();
  }
  return out;
}

void expectExportOutcome(const HostileExport& c, const DirSnapshot& before) {
  const DirSnapshot after = snapshotDir(c.dir);
  if (!c.failed.empty()) {
    EXPECT_EQ(after, before) << "every old file byte for byte, and nothing new";
    return;
  }
  // The extra 1 skips the slash: root/3/with_space.mtl becomes with_space.mtl, the form of the
  // snapshot's keys.
  const auto base = [&](const std::string& path) { return path.substr(c.dir.size() + 1); };
  DirSnapshot others = after;
  others.erase(base(c.target));
  others.erase(base(c.mtl));
  // Holds only if neither written file existed beforehand, so a case meant to succeed must not
  // create its target or mtl during setup.
  EXPECT_EQ(others, before) << "nothing but the two files written";

  // A reader finds the materials through the mtllib line.
  const std::string obj = scratch::readFile(c.target);
  EXPECT_NE(obj.find("\nmtllib " + base(c.mtl) + "\n"), std::string::npos);
  tinyobj::ObjReaderConfig config;
  config.mtl_search_path = c.dir;
  tinyobj::ObjReader reader;
  ASSERT_TRUE(reader.ParseFromFile(c.target, config)) << reader.Error();
  const std::string mtl = scratch::readFile(c.mtl);
  std::size_t materials = 0;
  for (std::size_t at = mtl.find("newmtl "); at != std::string::npos;
       at = mtl.find("newmtl ", at + 1))
    ++materials;
  // (tinyobjloader adds a default material to an empty list)
  EXPECT_GE(reader.GetMaterials().size(), materials);
  EXPECT_EQ(reader.Warning().substr(0, 200), "") << "its first lines";
}

OrdinaryUserScope::OrdinaryUserScope(bool active) : active_(active && geteuid() == 0) {
  if (!active_) return;
  // The group goes first: once the user id is dropped, the process may no longer switch to a new
  // group. The saved ids stay 0, which is what lets the destructor return to root.
  EXPECT_EQ(setresgid(kNobody, kNobody, 0), 0);
  EXPECT_EQ(setresuid(kNobody, kNobody, 0), 0);
}

OrdinaryUserScope::~OrdinaryUserScope() {
  if (!active_) return;
  EXPECT_EQ(setresuid(0, 0, 0), 0);
  EXPECT_EQ(setresgid(0, 0, 0), 0);
}
