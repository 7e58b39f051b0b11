#include "model/zemmo_model.h"

#include <GL/gl.h>

#include <cassert>

#include "draw/draw_state.h"
#include "draw/primitives.h"
#include "model/figure_bounds.h"

namespace {

// Materials, red, green, blue, alpha.
const float skinColor[4] = {1.0f, 0.75f, 0.5f, 1.0f};
const float whiteColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlue[4] = {0.1f, 0.1f, 1.0f, 1.0f};   // trunk and legs
const float kRed[4] = {1.0f, 0.1f, 0.1f, 1.0f};    // arms
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // hands and eyes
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

void setMaterial(const float* color) { glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color); }

void sculptAlong(Clay& clay, KernelType kernel, double radius, const Vec3d& direction, const Vec3d& point,
                 double amount) {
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
  sculptHead();
  sculptEar();
  sculptEye();
  sculptHair();
  sculptCap();
  sculptShoe();
  headList = -1;
  shoeList = -1;
}

ZemmoModel::~ZemmoModel() {
  // The lists live in the view's context; without one they are gone already.
  if ((headList != -1 || shoeList != -1) && shown() && context()) {
    make_current();
    if (headList != -1) glDeleteLists(static_cast<GLuint>(headList), 1);
    if (shoeList != -1) glDeleteLists(static_cast<GLuint>(shoeList), 1);
  }
}

ControlValues& ZemmoModel::values() const {
  assert(controls() && "the model draws only once it has its control values");
  return *controls();
}

void ZemmoModel::draw() {
  ModelerView::draw();
  // The poses may change controls, so they run before the figure reads any.
  applyPendingPoses();
  const FigureArgs f = figureFromControls(values());

  glPushMatrix();
  glTranslated(f.posX, f.posY, f.posZ);
  drawBody(f.body.radius, f.body.height, f.body.chubbiness);
  for (const LegArgs* leg : {&f.leftLeg, &f.rightLeg})
    drawLeg(leg->radius, leg->length, leg->x, leg->y, leg->upperAngle, leg->lowerAngle);
  for (const ArmArgs* arm : {&f.leftArm, &f.rightArm})
    drawArm(arm->radius, arm->length, arm->x, arm->y, arm->swingAngle, arm->upperAngle,
            arm->lowerAngle, arm->side);
  glPushMatrix();
  glTranslatef(0, 1.8f, 0);
  drawHeadAssembly();
  glPopMatrix();
  glPopMatrix();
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
  glPushMatrix();
  glScaled(1.5, 1, 1);
  // Shoulders.
  renderSphere(r);
  // Trunk: the rotation turns +z into -y, so it runs from y = 0 to -h.
  glPushMatrix();
  glRotatef(90, 1, 0, 0);
  renderCylinder(h, r, r);
  glPopMatrix();
  // Hips.
  glPushMatrix();
  glTranslated(0, -h, 0);
  renderSphere(r);
  glPopMatrix();
  // Belly, pushed forward by the chubbiness.
  glPushMatrix();
  glTranslated(0, -(h - 0.5 * r), c);
  renderSphere(r);
  glPopMatrix();
  glPopMatrix();
}

void ZemmoModel::drawLeg(double r, double len, int x, int y, int upperAngle, int lowerAngle) {
  setMaterial(kBlue);
  glPushMatrix();
  glTranslated(x, y, 0);
  glRotatef(90, 1, 0, 0);  // the leg's +z points down
  // Hip joint, thigh and knee.
  renderSphere(r);
  glRotatef(static_cast<float>(upperAngle), 1, 0, 0);
  renderCylinder(len / 2, r, r);
  glTranslated(0, 0, len / 2);
  renderSphere(r);
  // Shin and ankle.
  glRotatef(static_cast<float>(lowerAngle), 1, 0, 0);
  renderCylinder(len / 2, r, r);
  glTranslated(0, 0, len / 2);
  renderSphere(r);
  glTranslated(0, 0, 0.5);
  drawShoe();
  glPopMatrix();
}

void ZemmoModel::drawArm(double r, double len, int x, int y, int swingAngle, int upperAngle,
                         int lowerAngle, int side) {
  setMaterial(kRed);
  glPushMatrix();
  glTranslated(x, y, 0);
  // The arm's +z points away from the body along x.
  glRotatef(static_cast<float>(side * 90), 0, 1, 0);
  renderSphere(r);  // shoulder joint
  // Rotations about y keep the arm's y axis vertical, so a positive angle
  // raises the arm on both sides.
  glRotatef(static_cast<float>(-(swingAngle * side)), 0, 1, 0);
  glRotatef(static_cast<float>(-upperAngle), 1, 0, 0);
  // Upper arm and elbow.
  renderCylinder(len / 2, r, r);
  glTranslated(0, 0, len / 2);
  renderSphere(r);
  // Forearm; the hand covers the wrist.
  glRotatef(static_cast<float>(-lowerAngle), 1, 0, 0);
  renderCylinder(len / 2, r, r);
  glTranslated(0, 0, len / 2);
  glRotatef(-90, 1, 0, 0);
  glRotatef(90, 0, 1, 0);
  drawHand(r);
  glPopMatrix();
}

void ZemmoModel::drawHand(double s) {
  const double palm = (s * 5) * 0.25;
  const double finger = 0.25 * s;
  setMaterial(kWhite);
  glPushMatrix();
  // Palm: two flattened spheres.
  glPushMatrix();
  glScaled(1, kPalmThickness, kPalmDepth);
  renderSphere(palm);
  glPopMatrix();
  glPushMatrix();
  glScaled(1, 1, kLowerPalmDepth);
  glTranslated(0, -s, 0);
  renderSphere(palm);
  glPopMatrix();
  // Thumb and fingers, pointing along -y.
  glPushMatrix();
  glTranslated(0, -s, 0);
  glScaled(1, 1, kFingerDepth);
  glPushMatrix();
  glTranslated(-0.87 * palm, -0.5 * palm, 0);
  renderSphere(finger);
  glRotatef(-20, 0, 0, 1);
  glRotatef(90, 1, 0, 0);
  const double thumb = (s + s) / 3;
  renderCylinder(thumb, finger, finger);
  glTranslated(0, 0, thumb);
  renderSphere(finger);
  glPopMatrix();
  drawFinger(-0.37 * palm, -0.93 * palm, s, finger);
  drawFinger(0, -palm, s, finger);
  drawFinger(0.37 * palm, -0.93 * palm, s, finger);
  drawFinger(0.69 * palm, -0.72 * palm, 0.5 * s, finger);
  glPopMatrix();
  glPopMatrix();
}

void ZemmoModel::drawFinger(double x, double y, double length, double radius) {
  glPushMatrix();
  glTranslated(x, y, 0);
  renderSphere(radius);
  glRotatef(90, 1, 0, 0);  // +z into -y
  renderCylinder(length, radius, radius);
  glTranslated(0, 0, length);
  renderSphere(radius);
  glPopMatrix();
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
  for (double x = -1.4; x <= 1.5; x = x + 0.4) c.paint({x, 0.15 * x * x - 1.6, 2.3 - x * (0.1 * x)});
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
  glScalef(0.7f, 0.7f, 0.7f);
  glTranslatef(0.3f, 1, -0.5f);
  earClay.draw();
}

void ZemmoModel::drawEye() {
  setMaterial(kWhite);
  glRotatef(30, -0.6f, 1, 0);
  glTranslatef(0, 0, 0.2f);
  glScalef(1.3f, 1.3f, 1.3f);
  eyeClay.draw();
}

void ZemmoModel::drawHair() {
  setMaterial(kBrown);
  glTranslatef(0, 0.2f, 0);
  glScalef(1.05f, 1.05f, 1.05f);
  hairClay.draw();
}

void ZemmoModel::drawCap() {
  setMaterial(kCapRed);
  glScaled(1.3, 1.3, 1.2);
  glTranslatef(0, -0.7f, -0.3f);
  capClay.draw();
}

void ZemmoModel::drawHeadAssembly() {
  if (headList == -1) {
    headList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(headList), GL_COMPILE);
    // The nose and ears have no material of their own: they keep the skin
    // colour, since the head's last vertex material is unpainted skin.
    setMaterial(skinColor);
    glTranslatef(0, 2, 0);  // the head's centre; not undone inside the list
    headClay.draw();
    // Nose.
    glPushMatrix();
    glTranslatef(0, -0.8f, 2.8f);
    glScalef(1.1f, 0.9f, 0.8f);
    renderSphere(1.0);
    glPopMatrix();
    // Ears; the mirrored one reverses the winding, so cull its front faces.
    glPushMatrix();
    glTranslatef(2.3f, -0.8f, 0);
    drawEar();
    glPopMatrix();
    glPushMatrix();
    glCullFace(GL_FRONT);
    glScalef(-1, 1, 1);
    glTranslatef(2.3f, -0.8f, 0);
    drawEar();
    glCullFace(GL_BACK);
    glPopMatrix();
    // Eyes, mirrored likewise.
    glPushMatrix();
    glTranslatef(0.8f, 0.3f, 1.87f);
    drawEye();
    glPopMatrix();
    glPushMatrix();
    glCullFace(GL_FRONT);
    glScalef(-1, 1, 1);
    glTranslatef(0.8f, 0.3f, 1.9f);
    drawEye();
    glCullFace(GL_BACK);
    glPopMatrix();
    glPushMatrix();
    drawHair();
    glPopMatrix();
    glPushMatrix();
    drawCap();
    glPopMatrix();
    glEndList();
  }
  glCallList(static_cast<GLuint>(headList));
}

void ZemmoModel::drawShoe() {
  if (shoeList == -1) {
    shoeList = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(shoeList), GL_COMPILE);
    setMaterial(kBrown);
    // Upper.
    glPushMatrix();
    glTranslated(0, -0.3, 0);
    glScaled(1.3, 1.3, 1.3);
    shoeClay.draw();
    glPopMatrix();
    // Heel, along the shin from the ankle frame's origin.
    renderCylinder(1.0, 0.9, 0.9);
    // Sole under the toes.
    glPushMatrix();
    glTranslated(0, 1.8, 0);
    glScaled(1, 1.2, 1);
    renderCylinder(1.0, 1.0, 1.0);
    glPopMatrix();
    glEndList();
  }
  glCallList(static_cast<GLuint>(shoeList));
}
