// The web page rows' writers: the figure (or its animation) as a .glb, made
// by the mesh writers in a temporary file and then put inside the page.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "files/export_writers.h"
#include "files/mesh_file.h"
#include "files/web_page.h"

namespace {

// A name for the .glb in the temporary directory, removed when done.
class TemporaryGlb {
 public:
  TemporaryGlb() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/quorin-page-XXXXXX.glb";
    const int fd = mkstemps(name.data(), 4);
    if (fd >= 0) {
      close(fd);
      path_ = name;
    }
  }
  ~TemporaryGlb() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryGlb(const TemporaryGlb&) = delete;
  TemporaryGlb& operator=(const TemporaryGlb&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// export writes the .glb to the path it is given.
WriteResult writePage(const ExportJob& job,
                      const std::function<WriteResult(const std::string&)>& exportGlb) {
  TemporaryGlb glb;
  if (glb.path().empty()) return WriteResult::failed(errno);
  const WriteResult exported = exportGlb(glb.path());
  if (!exported) return exported;
  std::ifstream in(glb.path(), std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return WriteResult::failed(EIO);
  return saveWebPage(job.path, bytes);
}

}  // namespace

WriteResult writeWebPage(const ExportJob& job) {
  return writePage(job, [&job](const std::string& glb) {
    return exportMeshFrame(job.view, glb, MeshFormat::Glb, {}, "animation");
  });
}

WriteResult writeAnimatedWebPage(const ExportJob& job) {
  return writePage(job, [&job](const std::string& glb) {
    // The walk as its own seamless loop; any other animation tick by tick.
    if (job.ticks > 0)
      return exportWalkCycle(job.view, job.ticks, glb, job.progress, {}, "animation");
    const auto pose = [&job](int tick) {
      if (job.poseFrame) job.poseFrame(tick);
    };
    return exportTickAnimation(job.view, std::max(1, job.frames - 1), pose, "animation", glb,
                               job.progress);
  });
}
