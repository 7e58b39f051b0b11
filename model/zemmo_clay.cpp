#include "model/zemmo_clay.h"

#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

const float kSkinColor[4] = {1.0f, 0.75f, 0.5f, 1.0f};

namespace {

const float kEyeWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kIrisPaint[4] = {0.3f, 0.4f, 1.0f, 1.0f};
const float kBlackPaint[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void sculptAlong(Clay& clay, KernelType kernel, double radius, const Vec3d& direction,
                 const Vec3d& point, double amount) {
  clay.setKernel(kernel, radius);
  clay.setMoveMode(MoveMode::AlongDirection, &direction);
  clay.sculpt(point, amount);
}

void sculptAway(Clay& clay, KernelType kernel, double radius, const Vec3d& point, double amount) {
  clay.setKernel(kernel, radius);
  clay.setMoveMode(MoveMode::AwayFromPoint);
  clay.sculpt(point, amount);
}

// The numbers shape the character and have no meaning beyond that.

void sculptHead(Clay& c) {
  // Lower front forward and down; then the whole head away from a point
  // above and behind, the top and back most.
  sculptAlong(c, KernelType::Gaussian, 1.5, {0, -1, 1}, {0, -1.1, 1}, 1);
  sculptAway(c, KernelType::InverseQuadratic, 4, {0, 3, -2}, 1);
  // Cheeks.
  sculptAway(c, KernelType::Gaussian, 1, {1, -0.8, 1}, 1);
  c.sculpt({-1, -0.8, 1}, 1);
  // Eye sockets, where the eyes sit.
  sculptAlong(c, KernelType::Gaussian, 0.6, {0, 0, -1}, {0.8, 0.3, 1.9}, 0.5);
  c.sculpt({-0.8, 0.3, 1.9}, 0.5);
  c.computeNormals();
  // Moustache: eight black dabs along a curve below the nose; x reaches
  // 1.4000000000000004 on the last one.
  c.setKernel(KernelType::Uniform, 0.35);
  c.setPaintColor(kBlackPaint);
  for (double x = -1.4; x <= 1.5; x = x + 0.4)
    c.paint({x, 0.15 * x * x - 1.6, 2.3 - x * (0.1 * x)});
}

void sculptEar(Clay& c) {
  sculptAlong(c, KernelType::Gaussian, 2, {-3, 0, -2}, {1.5, 0, 1}, 1);
  sculptAway(c, KernelType::Gaussian, 0.6, {0.6, 0, 0.4}, 1.5);
  sculptAlong(c, KernelType::InverseQuadratic, 2, {3, 0, 2}, {-3, 0, -2}, 2);
  sculptAlong(c, KernelType::InverseQuadratic, 2.2, {0, -1, 0.4}, {0, -1, 0.4}, 1.3);
  sculptAlong(c, KernelType::InverseQuadratic, 0.3, {-1, 0, 0}, {0.2, -1.3, 0.6}, 0.7);
  c.computeNormals();
}

void sculptEye(Clay& c) {
  const Vec3d front{0, 0, 0.5};
  // A soft blue spot, a solid iris, a black pupil, then a flatter front.
  c.setKernel(KernelType::Gaussian, 0.25);
  c.setPaintColor(kIrisPaint);
  c.paint(front);
  c.setKernel(KernelType::Uniform, 0.2);
  c.paint(front);
  c.setKernel(KernelType::Uniform, 0.1);
  c.setPaintColor(kBlackPaint);
  c.paint(front);
  sculptAlong(c, KernelType::Gaussian, 1, {0, 0, -1}, front, 0.5);
  c.computeNormals();
}

void sculptHair(Clay& c) {
  sculptAway(c, KernelType::InverseQuadratic, 4, {0, 3, -2}, 0.5);
  // Flatter front; wider sides.
  sculptAlong(c, KernelType::InverseQuadratic, 3, {0, 0, -1}, {0, 0, 2}, 0.5);
  sculptAlong(c, KernelType::InverseQuadratic, 2, {2, -0.4, 0.1}, {2, -0.4, 0.1}, 0.5);
  const Vec3d otherSide{-2, -0.4, 0.1};
  c.setMoveMode(MoveMode::AlongDirection, &otherSide);
  c.sculpt(otherSide, 0.5);
  // Tufts over both ears, mirrored.
  sculptAlong(c, KernelType::Gaussian, 0.5, {-1, 0, 0}, {2.5, -1, 0.3}, 0.5);
  sculptAway(c, KernelType::Gaussian, 0.6, {2.5, -1, 0.3}, 0.5);
  sculptAlong(c, KernelType::Gaussian, 0.5, {1, 0, 0}, {-2.5, -1, 0.3}, 0.5);
  sculptAway(c, KernelType::Gaussian, 0.6, {-2.5, -1, 0.3}, 0.5);
  // Lower front of both sides outwards.
  sculptAlong(c, KernelType::Gaussian, 0.5, {1, 0, 0}, {2.3, -1, 0.8}, 0.6);
  const Vec3d inwards{-1, 0, 0};
  c.setMoveMode(MoveMode::AlongDirection, &inwards);
  c.sculpt({-2.3, -1, 0.8}, 0.6);
  c.computeNormals();
}

void sculptCap(Clay& c) {
  // A dome, its crown up and forward, and a brim pulled out at the front.
  sculptAlong(c, KernelType::Gaussian, 2.5, {0, 1, 0}, {0, -2, 0}, 4);
  sculptAlong(c, KernelType::InverseQuadratic, 1.5, {0, 1, 1}, {0, 2, 0}, 1);
  sculptAlong(c, KernelType::Hemisphere, 3, {0, 0.5, 1}, {0, -1, 3}, 1);
  sculptAway(c, KernelType::Gaussian, 4, {0, -1, 3}, 1);
  c.computeNormals();
}

void sculptShoe(Clay& c) {
  // Stretched towards the toes (+y), then shaped.
  c.setKernel(KernelType::Gaussian, 4);
  c.setMoveMode(MoveMode::TowardPoint);
  c.sculpt({0, 4, 0}, 3.7);
  sculptAway(c, KernelType::Gaussian, 1, {0, 1.9, 0}, 0.6);
  sculptAlong(c, KernelType::Gaussian, 1, {0, -1, 0}, {0, 3, 0}, 0.2);
  sculptAlong(c, KernelType::Gaussian, 1, {0, 0, -1}, {0, 1.8, 1}, 0.2);
  c.sculpt({0, 1, 1}, 0.2);
  c.computeNormals();
}

}  // namespace

ZemmoClay::ZemmoClay(Sculpting when) {
  // The six pieces share nothing, so they are made and sculpted side by
  // side; each recipe runs in its own order, so the meshes are the same bit
  // for bit.
  const struct {
    void (*recipe)(Clay&);
    Clay* piece;
    double radius;
    int segments;
    const float* color;
  } pieces[] = {{sculptHead, &head, 2, 80, kSkinColor}, {sculptEar, &ear, 1, 60, nullptr},
                {sculptEye, &eye, 0.5, 20, kEyeWhite},  {sculptHair, &hair, 2, 30, nullptr},
                {sculptCap, &cap, 2, 80, nullptr},      {sculptShoe, &shoe, 1, 40, nullptr}};
  for (const auto& p : pieces) {
    ClayBuffer* arrays = arraysOf(*p.piece);
    const auto make = [p, arrays] {
      *p.piece = Clay(p.radius, p.segments, p.color);
      p.recipe(*p.piece);
      if (arrays) arrays->prepare(*p.piece);
    };
    try {
      workers_.emplace_back(make);
    } catch (const std::system_error&) {
      make();  // no thread to be had: make it here
    }
  }
  if (when == Now) wait();
}

ZemmoClay::~ZemmoClay() { wait(); }

ClayBuffer* ZemmoClay::arraysFor(const Clay& piece) {
  wait();
  return arraysOf(piece);
}

ClayBuffer* ZemmoClay::arraysOf(const Clay& piece) {
  const Clay* buffered[] = {&head, &ear, &eye, &hair, &cap};
  for (int i = 0; i < 5; ++i)
    if (buffered[i] == &piece) return &arrays_[i];
  return nullptr;
}

void ZemmoClay::wait() const {
  const std::lock_guard<std::mutex> lock(waiting_);
  if (workers_.empty()) return;
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}
