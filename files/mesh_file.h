#pragma once

#include <functional>
#include <string>
#include <vector>

#include "draw/figure_recording.h"
#include "draw/figure_skeleton.h"

class ModelerView;

// The posed figure as a mesh file: glTF 2.0 binary (.glb) or Wavefront OBJ
// with its .mtl beside it, one named node or object per piece.
//
// The glTF holds a character: one root node "figure" that scales the
// figure's units to metres and stands its rest pose on y = 0; under it the
// skeleton's joints in pose, the camera and the lights. Every piece is a
// mesh of its own at rest, skinned with weight 1 to the joint that moves it.
// Colours are linear light. The OBJ holds the posed pieces in the figure's
// units, its colours linear too.

enum class MeshFormat { Glb, Obj };

// The camera as the view sees it: a 30-degree vertical field of view, near
// and far planes 1 and 100, in world coordinates.
struct MeshCamera {
  double eye[3] = {0, 0, 1};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
  double aspect = 1;  // width over height
};

// An sRGB-encoded colour value (0 to 1) in linear light.
float linearFromSrgb(float value);

// The figure's skeleton and its pieces at rest, read from one frame of view
// drawn in its rest pose (ModelerView::setRestPose), and pose, the joints as
// the view stands, from a second frame. A pending jump or hug is applied
// first. False when the view marks no joint or the two frames differ in
// make-up.
bool recordSkeleton(ModelerView& view, FigureSkeleton& skeleton, JointPose& pose);
// The joints as the view stands, from one frame drawn and recorded. False
// when the frame's make-up differs from the skeleton's rest.
bool recordPose(ModelerView& view, const FigureSkeleton& skeleton, JointPose& pose);

// An animation of a skeleton built key by key. Per key it keeps only the
// values of the joints' rotations and translations that have moved from the
// first key, so its memory grows with its channels alone.
class SkeletonAnimation {
 public:
  explicit SkeletonAnimation(std::size_t jointCount);
  // pose at seconds, after every key before; may throw std::bad_alloc.
  void addKey(double seconds, const JointPose& pose);
  std::size_t keyCount() const { return times_.size(); }

 private:
  friend bool encodeAnimatedGlb(const FigureSkeleton&, const JointPose&, const SkeletonAnimation&,
                                const std::string&, const MeshCamera&,
                                std::vector<unsigned char>&);
  struct Track {
    std::vector<float> values;  // one per key, empty while every key equals the first
    float first[4] = {};
    double last[4] = {};
    bool jumps = false;  // a rotation turns more than the sampler should interpolate
    void add(std::size_t key, const double* value, int size);
  };
  std::vector<float> times_;
  std::vector<Track> tracks_;  // joint j's rotation at 2j, its translation at 2j + 1
};

// Encoders, without files. Each false only when the library refused.
// The figure with its joints in pose.
bool encodeGlb(const FigureSkeleton& skeleton, const JointPose& pose, const MeshCamera& camera,
               std::vector<unsigned char>& out);
// The figure with its joints in scenePose and one animation called name of
// at least two keys, one channel per joint rotation or translation that
// moves, sharing one input.
bool encodeAnimatedGlb(const FigureSkeleton& skeleton, const JointPose& scenePose,
                       const SkeletonAnimation& animation, const std::string& name,
                       const MeshCamera& camera, std::vector<unsigned char>& out);
// The .obj text refers to its materials as mtlName (a name beside it).
void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl);

// How an export ended; errno tells the system's reason after WriteFailed
// (ENOMEM when memory ran out).
enum class MeshExportResult {
  Written,
  WriteFailed,   // a file could not be written in full; old files stay as they were
  ShapeChanged,  // the figure's structure changed during the walk (no file written)
};

// Draws one frame of view synchronously while recording it and writes it to
// path in format. For OBJ the .mtl (path with its ending replaced) is
// written first, then the .obj, each through the safe save.
MeshExportResult exportMeshFrame(ModelerView& view, const std::string& path, MeshFormat format);

// The walk cycle as one animated .glb: the frame as it stands, then ticks
// walk ticks (the view's animationTick), each drawn and recorded; the
// animation "walk" runs over ticks * 0.025 seconds, its last key the frame
// after the last tick. progress, when given, hears (ticks done, ticks) after
// each. Leaves the view at the last tick.
MeshExportResult exportWalkCycle(ModelerView& view, int ticks, const std::string& path,
                                 const std::function<void(int, int)>& progress = {});

// The timer's period: one walk tick, in seconds.
constexpr double kSecondsPerTick = 0.025;
// One loop of the walk: the left thigh runs from -31 to 31 and back.
constexpr int kWalkCycleTicks = 124;

// The .mtl name beside an .obj path: its ending replaced, or appended.
std::string mtlPathFor(const std::string& objPath);
