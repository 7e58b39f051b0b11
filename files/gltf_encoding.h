#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "draw/figure_skeleton.h"
#include "draw/view_lights.h"
#include "files/mesh_options.h"

// The figure as glTF 2.0 binary (.glb), a character: one root node "figure"
// that scales the figure's units to metres and stands its rest pose on
// y = 0; under it the skeleton's joints in pose, the view's camera and its
// two lights (none with MeshOptions::characterOnly). Every piece is a named
// mesh of its own, skinned with weight 1 to the joint that moves it; its
// vertices hold the rest pose in metres on y = 0 (the inverse bind matrices
// carry the root's scale and lift back out), so that a reader ignoring the
// skin still sees the figure at its size on the ground. Colours are linear
// light.

// The camera as the view sees it: a 30-degree vertical field of view, near
// and far planes 1 and 100, in world coordinates; and the lights the frame
// is lit by.
struct MeshCamera {
  double eye[3] = {0, 0, 1};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
  double aspect = 1;  // width over height
  std::vector<ViewLight> lights{std::begin(kViewLights), std::end(kViewLights)};
};

// An animation of a skeleton built key by key. Per key it keeps only the
// values of the joints' rotations and translations that have moved from the
// first key, so its memory grows with its channels alone.
class SkeletonAnimation {
 public:
  explicit SkeletonAnimation(std::size_t jointCount);
  // pose at seconds, after every key before; may throw std::bad_alloc.
  // programKey: one of the program's own keys, which the file keeps as a
  // keyframe; the ticks between are kept only where glTF's interpolation
  // would miss them.
  void addKey(double seconds, const JointPose& pose, bool programKey = true);
  std::size_t keyCount() const { return times_.size(); }

 private:
  friend bool encodeAnimatedGlb(const FigureSkeleton&, const JointPose&, const SkeletonAnimation&,
                                const std::string&, const MeshCamera&, std::vector<unsigned char>&,
                                const MeshOptions&);
  struct Track {
    std::vector<float> values;  // one per key, empty while every key equals the first
    float first[4] = {};
    double last[4] = {};
    bool jumps = false;  // a rotation turns more than the sampler should interpolate
    void add(std::size_t key, const double* value, int size);
  };
  std::vector<float> times_;
  std::vector<bool> programKeys_;
  std::vector<Track> tracks_;  // joint j's rotation at 2j, its translation at 2j + 1
};

// Each encoder false only when the library refused.
// The figure with its joints in pose.
bool encodeGlb(const FigureSkeleton& skeleton, const JointPose& pose, const MeshCamera& camera,
               std::vector<unsigned char>& out, const MeshOptions& options = {});
// The figure with its joints in scenePose and one animation called name of
// at least two keys, one channel per joint rotation or translation that
// moves, each keyed at the program's keys and where else it needs to be
// within 0.01 degrees and 0.00001 m of every key given; channels of the same
// keyframes share an input.
bool encodeAnimatedGlb(const FigureSkeleton& skeleton, const JointPose& scenePose,
                       const SkeletonAnimation& animation, const std::string& name,
                       const MeshCamera& camera, std::vector<unsigned char>& out,
                       const MeshOptions& options = {});
