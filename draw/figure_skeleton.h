#pragma once

#include <string>
#include <vector>

#include "draw/figure_recording.h"

// The figure's skeleton, read from the joints its drawing marks: each joint
// is a rigid frame at its pivot, and every piece is moved by exactly one
// joint, the nearest one marked above it in the frame's transform tree. A
// recording at rest gives the skeleton and the pieces' rest geometry; any
// recording of the same structure gives a pose of it.

// A rotation followed by a translation.
struct RigidTransform {
  double translation[3] = {0, 0, 0};
  double rotation[4] = {0, 0, 0, 1};  // unit quaternion x, y, z, w

  // m's rigid part: its origin, and its axes made orthonormal (x first, then
  // y), so that a scale along them drops out.
  static RigidTransform of(const Transform& m);
  Transform matrix() const;
};

// The inverse of a rigid transform.
Transform rigidInverse(const Transform& rigid);

struct SkeletonJoint {
  std::string name;
  int parent = -1;  // an earlier joint; -1 for the root
  int node = -1;    // the recording's node it is marked at
  Transform rest;   // its frame at rest in figure coordinates, rigid
};

struct FigureSkeleton {
  // joints[0] is the root (the first joint marked); parents come before
  // their children.
  std::vector<SkeletonJoint> joints;
  // At rest, in figure coordinates; each piece's group is its joint.
  std::vector<WorldPiece> pieces;
  double ground = 0;     // the lowest y of the pieces at rest
  FigureRecording rest;  // whose make-up every pose shares
};

// Each joint's transform relative to its parent joint, the root's relative
// to figure coordinates; one per joint, in the skeleton's order.
using JointPose = std::vector<RigidTransform>;

// The skeleton of the figure recorded at rest. A recording that marks no
// joint gets one, "root", at its origin, holding every piece.
FigureSkeleton buildSkeleton(const FigureRecording& rest);

// The pose of frame, a recording of the same structure as the skeleton's
// rest (FigureRecording::sameStructure). Each transform is the product of
// the recorded operations between the joint and its parent, so a joint
// whose own operations keep their values keeps its transform bit for bit.
JointPose jointPose(const FigureSkeleton& skeleton, const FigureRecording& frame);

// Every joint's frame in figure coordinates under pose.
std::vector<Transform> jointFrames(const FigureSkeleton& skeleton, const JointPose& pose);
