/*
 * Turns a recorded frame's transform tree into a skeleton of rigid joint frames, and frames of the
 * same structure into poses of it. buildSkeleton gives the joints their parents and nodes, poses
 * them from the rest recording itself to get their rest frames, then assigns the drawn parts to
 * joints. Joints are walked in index order, so a parent must come before its children. Matrices
 * are column-major, m[4 * col + row], with the translation in m[12] to m[14].
 */
#include "draw/figure_skeleton.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace {

// A zero vector stays zero, so the result need not have length 1.
void normalize(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The joint marked at node or nearest above it; -1 when none is.
int nearestJoint(const FigureRecording& r, const std::vector<int>& jointAt, int node) {
  // The search starts at node itself, so a caller looking for a joint's parent must pass the node
  // above the joint's own.
  for (; node >= 0; node = r.nodes[node].parent)
    if (jointAt[node] >= 0) return jointAt[node];
  return -1;
}

// Entry n is the index of the joint marked at node n, or -1; with one slot per node, two joints
// can't share one.
std::vector<int> jointsByNode(const FigureRecording& r) {
  std::vector<int> jointAt(r.nodes.size(), -1);
  for (std::size_t j = 0; j < r.joints.size(); ++j) {
    const int node = r.joints[j].node;
    assert(node >= 0 && jointAt[node] < 0 && "a joint marks a transform of its own");
    jointAt[node] = static_cast<int>(j);
  }
  return jointAt;
}

}  // namespace

// The transposed rotation, the translation turned back.
Transform rigidInverse(const Transform& a) {
  Transform r;
  // Holds for rigid input only: a transpose does not undo a scale. A pure move by (1, 2, 3) gives
  // (-1, -2, -3).
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r.m[4 * col + row] = a.m[4 * row + col];
  for (int row = 0; row < 3; ++row)
    r.m[12 + row] = -(r.m[row] * a.m[12] + r.m[4 + row] * a.m[13] + r.m[8 + row] * a.m[14]);
  return r;
}

RigidTransform RigidTransform::of(const Transform& m) {
  RigidTransform t;
  for (int i = 0; i < 3; ++i) t.translation[i] = m.m[12 + i];
  double x[3] = {m.m[0], m.m[1], m.m[2]};
  normalize(x);
  // Taking x's share out of y leaves the two at right angles. z is then x cross y and m's own z
  // column is not read, so a mirroring is lost: a scale of (2, 3, -1) gives the identity rotation.
  const double dot = m.m[4] * x[0] + m.m[5] * x[1] + m.m[6] * x[2];
  double y[3] = {m.m[4] - dot * x[0], m.m[5] - dot * x[1], m.m[6] - dot * x[2]};
  normalize(y);
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                       x[0] * y[1] - x[1] * y[0]};
  // The quaternion of the rotation whose columns are x, y, z, from its
  // largest component for precision.
  const double r00 = x[0], r11 = y[1], r22 = z[2];
  double* q = t.rotation;
  const double trace = r00 + r11 + r22;
  // The trace is 4w² - 1, so s is 4w here. A half turn about x has trace -1 and w = 0, which would
  // divide by zero; the next branch takes it with s = 4 and q[0] = 1.
  if (trace > 0) {
    const double s = 2 * std::sqrt(trace + 1);
    q[3] = s / 4, q[0] = (y[2] - z[1]) / s, q[1] = (z[0] - x[2]) / s, q[2] = (x[1] - y[0]) / s;
  } else if (r00 >= r11 && r00 >= r22) {
    const double s = 2 * std::sqrt(1 + r00 - r11 - r22);
    q[3] = (y[2] - z[1]) / s, q[0] = s / 4, q[1] = (y[0] + x[1]) / s, q[2] = (z[0] + x[2]) / s;
  } else if (r11 >= r22) {
    const double s = 2 * std::sqrt(1 + r11 - r00 - r22);
    q[3] = (z[0] - x[2]) / s, q[0] = (y[0] + x[1]) / s, q[1] = s / 4, q[2] = (z[1] + y[2]) / s;
  } else {
    const double s = 2 * std::sqrt(1 + r22 - r00 - r11);
    q[3] = (x[1] - y[0]) / s, q[0] = (z[0] + x[2]) / s, q[1] = (z[1] + y[2]) / s, q[2] = s / 4;
  }
  return t;
}

Transform RigidTransform::matrix() const {
  const double x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
  Transform m;
  m.m[0] = 1 - 2 * (y * y + z * z), m.m[1] = 2 * (x * y + z * w), m.m[2] = 2 * (x * z - y * w);
  m.m[4] = 2 * (x * y - z * w), m.m[5] = 1 - 2 * (x * x + z * z), m.m[6] = 2 * (y * z + x * w);
  m.m[8] = 2 * (x * z + y * w), m.m[9] = 2 * (y * z - x * w), m.m[10] = 1 - 2 * (x * x + y * y);
  for (int i = 0; i < 3; ++i) m.m[12 + i] = translation[i];
  return m;
}

FigureSkeleton buildSkeleton(const FigureRecording& rest) {
  FigureSkeleton out;
  out.rest = rest;
  const std::vector<int> jointAt = jointsByNode(rest);

  // The joints, each under the nearest joint above it, or else the root.
  if (rest.joints.empty()) {
    SkeletonJoint root;
    root.name = "root";
    out.joints.push_back(root);
  }
  for (std::size_t j = 0; j < rest.joints.size(); ++j) {
    SkeletonJoint joint;
    joint.name = rest.joints[j].name;
    joint.node = rest.joints[j].node;
    // Joint 0 keeps parent -1; a later joint with none above it hangs from joint 0, so there is a
    // single root.
    if (j > 0) {
      const int above = nearestJoint(rest, jointAt, rest.nodes[joint.node].parent);
      joint.parent = above >= 0 ? above : 0;
    }
    assert(joint.parent < static_cast<int>(j) && "a joint's parent is marked before it");
    out.joints.push_back(joint);
  }
  // jointPose reads the joints' parent and node but not rest, so it can run before rest is filled
  // in.
  const std::vector<Transform> frames = jointFrames(out, jointPose(out, rest));
  for (std::size_t j = 0; j < frames.size(); ++j) out.joints[j].rest = frames[j];

  // The pieces, split where their parts follow different joints.
  std::vector<int> jointOfPart(rest.parts.size());
  for (std::size_t p = 0; p < rest.parts.size(); ++p) {
    const int joint = nearestJoint(rest, jointAt, rest.parts[p].node);
    jointOfPart[p] = joint >= 0 ? joint : 0;
  }
  out.pieces = worldPieces(rest, &jointOfPart);
  double ground = std::numeric_limits<double>::infinity();
  for (const WorldPiece& piece : out.pieces)
    for (std::size_t i = 1; i < piece.geometry.positions.size(); i += 3)
      ground = std::min(ground, piece.geometry.positions[i]);
  // Without a vertex the minimum stays infinite, and the ground falls back to 0.
  out.ground = std::isfinite(ground) ? ground : 0;
  return out;
}

JointPose jointPose(const FigureSkeleton& skeleton, const FigureRecording& frame) {
  JointPose pose(skeleton.joints.size());
  std::vector<Transform> frames(skeleton.joints.size());
  for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
    const SkeletonJoint& joint = skeleton.joints[j];
    const int parentNode = joint.parent >= 0 ? skeleton.joints[joint.parent].node : -1;
    // The operations from the joint up to its parent, when the parent is
    // above it; otherwise the joint's frame seen from its parent's.
    Transform path;
    int node = joint.node;
    for (; node >= 0 && node != parentNode; node = frame.nodes[node].parent)
      path = transformOf(frame.nodes[node].op) * path;
    if (node == parentNode) {
      pose[j] = RigidTransform::of(path);
    } else {
      // The walk left the tree without meeting the parent's node, so path is the joint's full
      // modelview. Its rigid part is brought into the parent's frame, computed earlier in this
      // loop.
      const Transform own = RigidTransform::of(path).matrix();
      pose[j] = RigidTransform::of(rigidInverse(frames[joint.parent]) * own);
    }
    // Composed from the rigid poses, so that rigidInverse is valid on it and it agrees with
    // jointFrames.
    frames[j] = joint.parent >= 0 ? frames[joint.parent] * pose[j].matrix() : pose[j].matrix();
  }
  return pose;
}

std::vector<Transform> jointFrames(const FigureSkeleton& skeleton, const JointPose& pose) {
  std::vector<Transform> frames(skeleton.joints.size());
  for (std::size_t j = 0; j < frames.size(); ++j) {
    const int parent = skeleton.joints[j].parent;
    frames[j] = parent >= 0 ? frames[parent] * pose[j].matrix() : pose[j].matrix();
  }
  return frames;
}
