#include "app/pose_open.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/controls.h"
#include "files/position_file.h"
#include "view/modeler_view.h"

namespace {

// Passes everything on and notes which controls were set.
class CoveredControls : public ControlValues {
 public:
  explicit CoveredControls(ControlValues& inner)
      : inner_(inner), set_(static_cast<std::size_t>(inner.count() > 0 ? inner.count() : 0)) {}
  int count() const override { return inner_.count(); }
  double get(int index) const override { return inner_.get(index); }
  void set(int index, double value) override {
    if (index >= 0 && static_cast<std::size_t>(index) < set_.size()) set_[index] = true;
    inner_.set(index, value);
  }
  bool everyOne() const {
    for (bool s : set_)
      if (!s) return false;
    return true;
  }

 private:
  ControlValues& inner_;
  std::vector<bool> set_;
};

}  // namespace

void settlePoses(ModelerView& view, bool everyControl) {
  if (everyControl) view.markPosesApplied();
  else view.applyPendingPoses();
}

bool openPose(const std::string& path, ModelerView& view, ControlValues& controls,
              std::string& reason) {
  CoveredControls covered(controls);
  errno = 0;
  if (!openPositionFile(path, *view.camera, covered)) {
    // The reader says only whether it could: a system error leaves errno,
    // text that is no position file leaves none (or a number's range error).
    const int error = errno;
    reason = error != 0 && error != ERANGE && error != EINVAL ? std::strerror(error)
                                                             : "not a position file";
    return false;
  }
  settlePoses(view, covered.everyOne());
  return true;
}
