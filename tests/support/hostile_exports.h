#pragma once

// Mesh exports aimed where an OBJ and its material file could lose a file
// or name each other wrongly, each made in its own directory with the
// outcome it must have. The same table runs against File/Export Mesh File
// and against quorin-render.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct HostileExport {
  std::string what;
  std::string dir;            // the case's own directory, holding its old files
  std::string target;         // the name given: -o, or typed in the chooser with the OBJ filter
  bool chooserOnly = false;   // only a chooser gives this name an OBJ format
  bool ordinaryUser = false;  // the export runs as uid and gid 65534, where root may do anything
  // A refused export: the file its message names and the reason given.
  std::string failed;
  std::string reason;
  // An export that succeeds: the material file written beside target.
  std::string mtl;
};

// The cases, made under root (which the ordinary user may enter).
std::vector<HostileExport> makeHostileExports(const std::string& root);

// Every entry of a directory and of the directories in it: its kind, mode,
// owner, and bytes or link target. Leftover temporary files show here too.
using DirSnapshot = std::map<std::string, std::string>;
DirSnapshot snapshotDir(const std::string& dir);

// The outcome after the export ran: a refused one changed nothing at all;
// one that succeeded wrote target and its material file, in which a real
// reader (tinyobjloader) finds every material through the OBJ's mtllib
// line, and changed nothing else.
void expectExportOutcome(const HostileExport& c, const DirSnapshot& before);

// While it lives, this process is uid and gid 65534 (real and effective,
// so that access() answers for that user too), root being kept as the
// saved id to return to. Does nothing when the process is not root.
class OrdinaryUserScope {
 public:
  explicit OrdinaryUserScope(bool active = true);
  ~OrdinaryUserScope();
  OrdinaryUserScope(const OrdinaryUserScope&) = delete;
  OrdinaryUserScope& operator=(const OrdinaryUserScope&) = delete;

 private:
  bool active_;
};
