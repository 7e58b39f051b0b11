#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/primitives.h"
#include "model/figure_bounds.h"

namespace {

// Materials, red, green, blue, alpha.
const float skinColor[4] = {1.0f, 0.75f, 0.5f, 1.0f};
const float whiteColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlue[4] = {0.1f, 0.1f, 1.0f, 1.0f};     // trunk and legs
const float kRed[4] = {1.0f, 0.1f, 0.1f, 1.0f};      // arms
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};    // hands and eyes
const float kBrown[4] = {0.5f, 0.35f, 0.25f, 1.0f};  // hair and shoes
const float kCapRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kIrisPaint[4] = {0.3f, 0.4f, 1.0f, 1.0f};
const float kBlackPaint[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The hand's flattening factors are the single-precision values of 0.3, 0.8,
// 0.6 and 0.7 widened to double: the hand was shaped with them.
constexpr double kPalmThickness = 0.3f;
constexpr double kPalmDepth = 0.8f;
constexpr double kLowerPalmDepth = 0.6f;
constexpr double kFingerDepth = 0.7f;

// Names the piece that follows, on the figure's left (-x) or right side.
void beginSidePiece(int x, const char* part) {
  if (piecesObserved()) beginPiece(((x < 0 ? "left " : "right ") + std::string(part)).c_str());
}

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

}  // namespace

ModelerView* createModel(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label);
}

ZemmoModel::ZemmoModel(int x, int y, int w, int h, const char* label)
    : ModelerView(x, y, w, h, label),
      headClay(2, 80, skinColor),
      earClay(1, 60),
      eyeClay(0.5, 20, whiteColor),
      hairClay(2, 30),
      capClay(2, 80),
      shoeClay(1, 40) {
  // The six pieces share nothing, so they are sculpted side by side; each
  // recipe runs in its own order, so the meshes are the same bit for bit.
  void (ZemmoModel::*const recipes[])() = {&ZemmoModel::sculptHead, &ZemmoModel::sculptEar,
                                           &ZemmoModel::sculptEye,  &ZemmoModel::sculptHair,
                                           &ZemmoModel::sculptCap,  &ZemmoModel::sculptShoe};
  std::vector<std::thread> workers;
  for (auto recipe : recipes) {
    try {
      workers.emplace_back(recipe, this);
    } catch (const std::system_error&) {
      (this->*recipe)();  // no thread to be had: sculpt it here
    }
  }
  for (std::thread& worker : workers) worker.join();
  headList = -1;
  shoeList = -1;
}

ZemmoModel::~ZemmoModel() {
  // The lists live in the view's context; without one they are gone already.
  if ((headList != -1 || shoeList != -1) && shown() && context()) {
    make_current();
    if (headList != -1) glDeleteLists(static_cast<GLuint>(headList), 1);
    if (shoeList != -1) glDeleteLists(static_cast<GLuint>(shoeList), 1);
    for (ClayBuffer* buffer : {&headBuffer, &earBuffer, &eyeBuffer, &hairBuffer, &capBuffer})
      buffer->release();
  }
}

ControlValues& ZemmoModel::values() const {
  assert(controls() && "the model draws only once it has its control values");
  return *controls();
}

void ZemmoModel::draw() {
  ModelerView::draw();
  const PrimitiveListScope lists(primitiveLists);
  // The poses may change controls, so they run before the figure reads any.
  applyPendingPoses();
  const FigureArgs f = figureFromControls(values());

  pushMatrix();
  translated(f.posX, f.posY, f.posZ);
  // Body and head first: while only the limbs move (the walk), the static
  // layer brings them back instead.
  if (!staticLayer.restore(staticKey(f), w(), h())) {
    drawBody(f.body.radius, f.body.height, f.body.chubbiness);
    pushMatrix();
    translatef(0, 1.8f, 0);
    drawHeadAssembly();
    popMatrix();
    staticLayer.fill();
  }
  for (const LegArgs* leg : {&f.leftLeg, &f.rightLeg})
    drawLeg(leg->radius, leg->length, leg->x, leg->y, leg->upperAngle, leg->lowerAngle);
  for (const ArmArgs* arm : {&f.leftArm, &f.rightArm})
    drawArm(arm->radius, arm->length, arm->x, arm->y, arm->swingAngle, arm->upperAngle,
            arm->lowerAngle, arm->side);
  popMatrix();
}

StaticLayer::Key ZemmoModel::staticKey(const FigureArgs& f) const {
  StaticLayer::Key key;
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const DrawState* state = DrawState::Instance();
  key.add(projection, 16)
      .add(static_cast<double>(state->drawMode))
      .add(static_cast<double>(state->quality))
      .add(f.posX)
      .add(f.posY)
      .add(f.posZ)
      .add(f.body.radius)
      .add(f.body.height)
      .add(f.body.chubbiness)
      .add(headList)
      .add(shoeList);
  return key;
}

void ZemmoModel::applyPendingPoses() {
  updateJumpPose();
  updateHugPose();
}

void ZemmoModel::markPosesApplied() {
  const ControlValues& c = values();
  pose.lastJumpValue = c.get(Jump);
  pose.lastJump = truncToInt(pose.lastJumpValue);
  pose.lastHugValue = c.get(Hug);
  pose.lastHug = truncToInt(pose.lastHugValue);
}

std::vector<BoundingSphere> ZemmoModel::sceneBounds() const {
  const PieceBounds pieces{clayBounds(headClay), clayBounds(earClay), clayBounds(eyeClay),
                           clayBounds(hairClay), clayBounds(capClay), clayBounds(shoeClay)};
  return figureBounds(figureFromControls(values()), pieces);
}

void ZemmoModel::animationTick() {
  ModelerView::animationTick();
  walkTick(values(), pose);
}

void ZemmoModel::drawBody(double r, double h, double chubbiness) {
  const double c = clampedChubbiness(chubbiness, r);
  setMaterial(kBlue);
  pushMatrix();
  scaled(1.5, 1, 1);
  beginPiece("shoulders");
  renderSphere(r);
  // Trunk: the rotation turns +z into -y, so it runs from y = 0 to -h.
  beginPiece("trunk");
  pushMatrix();
  rotatef(90, 1, 0, 0);
  renderCylinder(h, r, r);
  popMatrix();
  beginPiece("hips");
  pushMatrix();
  translated(0, -h, 0);
  renderSphere(r);
  popMatrix();
  // Belly, pushed forward by the chubbiness.
  beginPiece("belly");
  pushMatrix();
  translated(0, -(h - 0.5 * r), c);
  renderSphere(r);
  popMatrix();
  popMatrix();
}

void ZemmoModel::drawLeg(double r, double len, int x, int y, int upperAngle, int lowerAngle) {
  setMaterial(kBlue);
  pushMatrix();
  translated(x, y, 0);
  rotatef(90, 1, 0, 0);  // the leg's +z points down
  beginSidePiece(x, "hip joint");
  renderSphere(r);
  rotatef(static_cast<float>(upperAngle), 1, 0, 0);
  beginSidePiece(x, "thigh");
  renderCylinder(len / 2, r, r);
  translated(0, 0, len / 2);
  beginSidePiece(x, "knee");
  renderSphere(r);
  rotatef(static_cast<float>(lowerAngle), 1, 0, 0);
  beginSidePiece(x, "shin");
  renderCylinder(len / 2, r, r);
  translated(0, 0, len / 2);
  beginSidePiece(x, "ankle");
  renderSphere(r);
  translated(0, 0, 0.5);
  beginSidePiece(x, "shoe");
  drawShoe();
  popMatrix();
}

void ZemmoModel::drawArm(double r, double len, int x, int y, int swingAngle, int upperAngle,
                         int lowerAngle, int side) {
  setMaterial(kRed);
  pushMatrix();
  translated(x, y, 0);
  // The arm's +z points away from the body along x.
  rotatef(static_cast<float>(side * 90), 0, 1, 0);
  beginSidePiece(x, "shoulder joint");
  renderSphere(r);
  // Rotations about y keep the arm's y axis vertical, so a positive angle
  // raises the arm on both sides.
  rotatef(static_cast<float>(-(swingAngle * side)), 0, 1, 0);
  rotatef(static_cast<float>(-upperAngle), 1, 0, 0);
  beginSidePiece(x, "upper arm");
  renderCylinder(len / 2, r, r);
  translated(0, 0, len / 2);
  beginSidePiece(x, "elbow");
  renderSphere(r);
  // Forearm; the hand covers the wrist.
  rotatef(static_cast<float>(-lowerAngle), 1, 0, 0);
  beginSidePiece(x, "forearm");
  renderCylinder(len / 2, r, r);
  translated(0, 0, len / 2);
  rotatef(-90, 1, 0, 0);
  rotatef(90, 0, 1, 0);
  beginSidePiece(x, "hand");
  drawHand(r);
  popMatrix();
}

void ZemmoModel::drawHand(double s) {
  const double palm = (s * 5) * 0.25;
  const double finger = 0.25 * s;
  setMaterial(kWhite);
  pushMatrix();
  // Palm: two flattened spheres.
  pushMatrix();
  scaled(1, kPalmThickness, kPalmDepth);
  renderSphere(palm);
  popMatrix();
  pushMatrix();
  scaled(1, 1, kLowerPalmDepth);
  translated(0, -s, 0);
  renderSphere(palm);
  popMatrix();
  // Thumb and fingers, pointing along -y.
  pushMatrix();
  translated(0, -s, 0);
  scaled(1, 1, kFingerDepth);
  pushMatrix();
  translated(-0.87 * palm, -0.5 * palm, 0);
  renderSphere(finger);
  rotatef(-20, 0, 0, 1);
  rotatef(90, 1, 0, 0);
  const double thumb = (s + s) / 3;
  renderCylinder(thumb, finger, finger);
  translated(0, 0, thumb);
  renderSphere(finger);
  popMatrix();
  drawFinger(-0.37 * palm, -0.93 * palm, s, finger);
  drawFinger(0, -palm, s, finger);
  drawFinger(0.37 * palm, -0.93 * palm, s, finger);
  drawFinger(0.69 * palm, -0.72 * palm, 0.5 * s, finger);
  popMatrix();
  popMatrix();
}

void ZemmoModel::drawFinger(double x, double y, double length, double radius) {
  pushMatrix();
  translated(x, y, 0);
  renderSphere(radius);
  rotatef(90, 1, 0, 0);  // +z into -y
  renderCylinder(length, radius, radius);
  translated(0, 0, length);
  renderSphere(radius);
  popMatrix();
}

// Recipes. Every piece is sculpted in its own frame with the mesh's poles on
// +-z; the numbers shape the character and have no meaning beyond that.

void ZemmoModel::sculptHead() {
  Clay& c = headClay;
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

void ZemmoModel::sculptEar() {
  Clay& c = earClay;
  sculptAlong(c, KernelType::Gaussian, 2, {-3, 0, -2}, {1.5, 0, 1}, 1);
  sculptAway(c, KernelType::Gaussian, 0.6, {0.6, 0, 0.4}, 1.5);
  sculptAlong(c, KernelType::InverseQuadratic, 2, {3, 0, 2}, {-3, 0, -2}, 2);
  sculptAlong(c, KernelType::InverseQuadratic, 2.2, {0, -1, 0.4}, {0, -1, 0.4}, 1.3);
  sculptAlong(c, KernelType::InverseQuadratic, 0.3, {-1, 0, 0}, {0.2, -1.3, 0.6}, 0.7);
  c.computeNormals();
}

void ZemmoModel::sculptEye() {
  Clay& c = eyeClay;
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

void ZemmoModel::sculptHair() {
  Clay& c = hairClay;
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

void ZemmoModel::sculptCap() {
  Clay& c = capClay;
  // A dome, its crown up and forward, and a brim pulled out at the front.
  sculptAlong(c, KernelType::Gaussian, 2.5, {0, 1, 0}, {0, -2, 0}, 4);
  sculptAlong(c, KernelType::InverseQuadratic, 1.5, {0, 1, 1}, {0, 2, 0}, 1);
  sculptAlong(c, KernelType::Hemisphere, 3, {0, 0.5, 1}, {0, -1, 3}, 1);
  sculptAway(c, KernelType::Gaussian, 4, {0, -1, 3}, 1);
  c.computeNormals();
}

void ZemmoModel::sculptShoe() {
  Clay& c = shoeClay;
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

void ZemmoModel::drawEar() {
  scalef(0.7f, 0.7f, 0.7f);
  translatef(0.3f, 1, -0.5f);
  drawClay(earClay, earBuffer);
}

void ZemmoModel::drawEye() {
  setMaterial(kWhite);
  rotatef(30, -0.6f, 1, 0);
  translatef(0, 0, 0.2f);
  scalef(1.3f, 1.3f, 1.3f);
  drawClay(eyeClay, eyeBuffer);
}

void ZemmoModel::drawHair() {
  setMaterial(kBrown);
  translatef(0, 0.2f, 0);
  scalef(1.05f, 1.05f, 1.05f);
  drawClay(hairClay, hairBuffer);
}

void ZemmoModel::drawCap() {
  setMaterial(kCapRed);
  scaled(1.3, 1.3, 1.2);
  translatef(0, -0.7f, -0.3f);
  drawClay(capClay, capBuffer);
}

void ZemmoModel::drawHeadAssembly() {
  // A new list means a new context (or dropped lists): the clay's buffers go
  // with it. A mesh export draws every piece directly instead.
  if (headList == -1 && !activeRecorder())
    for (auto piece : {std::pair<Clay*, ClayBuffer*>{&headClay, &headBuffer},
                       {&earClay, &earBuffer},
                       {&eyeClay, &eyeBuffer},
                       {&hairClay, &hairBuffer},
                       {&capClay, &capBuffer}})
      piece.second->upload(*piece.first);
  drawHeadPieces();
}

void ZemmoModel::drawNose() {
  pushMatrix();
  translatef(0, -0.8f, 2.8f);
  scalef(1.1f, 0.9f, 0.8f);
  renderSphere(1.0);
  popMatrix();
}

void ZemmoModel::drawHeadPieces() {
  // The nose and ears have no material of their own: they keep the skin
  // colour, since the head's last vertex material is unpainted skin.
  setMaterial(skinColor);
  translatef(0, 2.0f, 0);  // the head's centre; not undone inside the list
  beginPiece("head");
  drawClay(headClay, headBuffer);
  beginPiece("nose");
  // The nose keeps its list: a mesh export must see it, which a list hides.
  if (activeRecorder()) {
    drawNose();
  } else {
    if (headList == -1) {
      headList = static_cast<int>(glGenLists(1));
      glNewList(static_cast<GLuint>(headList), GL_COMPILE);
      drawNose();
      glEndList();
    }
    glCallList(static_cast<GLuint>(headList));
  }
  // Ears; the mirrored one reverses the winding, so cull its front faces.
  beginPiece("right ear");
  pushMatrix();
  translatef(2.3f, -0.8f, 0);
  drawEar();
  popMatrix();
  beginPiece("left ear");
  pushMatrix();
  glCullFace(GL_FRONT);
  scalef(-1, 1, 1);
  translatef(2.3f, -0.8f, 0);
  drawEar();
  glCullFace(GL_BACK);
  popMatrix();
  // Eyes, mirrored likewise.
  beginPiece("right eye");
  pushMatrix();
  translatef(0.8f, 0.3f, 1.87f);
  drawEye();
  popMatrix();
  beginPiece("left eye");
  pushMatrix();
  glCullFace(GL_FRONT);
  scalef(-1, 1, 1);
  translatef(0.8f, 0.3f, 1.9f);
  drawEye();
  glCullFace(GL_BACK);
  popMatrix();
  beginPiece("hair");
  pushMatrix();
  drawHair();
  popMatrix();
  beginPiece("cap");
  pushMatrix();
  drawCap();
  popMatrix();
}

void ZemmoModel::drawShoe() {
  // The shoe keeps its whole list: it is drawn on every walk frame, where a
  // list replays faster than the buffers; only the first frame pays for it.
  if (activeRecorder()) {
    drawShoePieces();
    return;
  }
  if (shoeList == -1) {
    shoeList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(shoeList), GL_COMPILE);
    drawShoePieces();
    glEndList();
  }
  glCallList(static_cast<GLuint>(shoeList));
}

void ZemmoModel::drawShoePieces() {
  setMaterial(kBrown);
  // Upper.
  pushMatrix();
  translated(0, -0.3, 0);
  scaled(1.3, 1.3, 1.3);
  drawClay(shoeClay);
  popMatrix();
  // Heel, along the shin from the ankle frame's origin.
  renderCylinder(1.0, 0.9, 0.9);
  // Sole under the toes.
  pushMatrix();
  translated(0, 1.8, 0);
  scaled(1, 1.2, 1);
  renderCylinder(1.0, 1.0, 1.0);
  popMatrix();
}
