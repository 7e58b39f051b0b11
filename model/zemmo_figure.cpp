#include "model/zemmo_figure.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/draw_split.h"
#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "draw/frame_recorder.h"
#include "draw/primitives.h"
#include "model/figure_bounds.h"

namespace {

// Materials, red, green, blue, alpha.
const float kBlue[4] = {0.1f, 0.1f, 1.0f, 1.0f};     // trunk and legs
const float kRed[4] = {1.0f, 0.1f, 0.1f, 1.0f};      // arms
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};    // hands and eyes
const float kBrown[4] = {0.5f, 0.35f, 0.25f, 1.0f};  // hair and shoes
const float kCapRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// The hand's flattening factors are the single-precision values of 0.3, 0.8,
// 0.6 and 0.7 widened to double: the hand was shaped with them.
constexpr double kPalmThickness = 0.3f;
constexpr double kPalmDepth = 0.8f;
constexpr double kLowerPalmDepth = 0.6f;
constexpr double kFingerDepth = 0.7f;

// A piece drawn under a mirroring scale reverses its winding: while alive,
// the other faces are culled.
class MirroredCulling {
 public:
  MirroredCulling() {
    if (!drawingToGl()) return;
    glGetIntegerv(GL_CULL_FACE_MODE, &saved_);
    glCullFace(saved_ == GL_FRONT ? GL_BACK : GL_FRONT);
  }
  ~MirroredCulling() {
    if (drawingToGl()) glCullFace(static_cast<GLenum>(saved_));
  }
  MirroredCulling(const MirroredCulling&) = delete;
  MirroredCulling& operator=(const MirroredCulling&) = delete;

 private:
  GLint saved_ = GL_BACK;
};

// Names the piece that follows, on the figure's left (-x) or right side.
void beginSidePiece(int x, const char* part) {
  if (piecesObserved()) beginPiece(((x < 0 ? "left " : "right ") + std::string(part)).c_str());
}

// Marks a joint of the skeleton on the figure's left (-x) or right side.
void markSideJoint(int x, const char* joint) {
  if (recordingFrame()) markJoint(((x < 0 ? "left " : "right ") + std::string(joint)).c_str());
}

}  // namespace

void ZemmoFigure::draw(const FigureArgs& f, const std::function<bool()>& restored,
                       const std::function<void(bool drawnNow)>& drawn) {
  pushMatrix();
  translated(f.posX, f.posY, f.posZ);
  // Body and head first: while only the limbs move (the walk), a cache may
  // bring them back instead.
  const bool drawNow = !restored || !restored();
  if (drawNow) {
    drawBody(f.body);
    pushMatrix();
    translatef(0, 1.8f, 0);
    markJoint("neck");
    drawHeadAssembly();
    popMatrix();
  }
  if (drawn) drawn(drawNow);
  markDrawSplit({3});
  for (const LegArgs* leg : {&f.leftLeg, &f.rightLeg}) drawLeg(*leg);
  for (const ArmArgs* arm : {&f.leftArm, &f.rightArm}) drawArm(*arm);
  popMatrix();
}

void ZemmoFigure::drawBody(const BodyArgs& body) {
  const double r = body.radius, h = body.height;
  const double c = clampedChubbiness(body.chubbiness, r);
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
  // The skeleton's root, at the hips' centre: the first joint marked.
  beginPiece("hips");
  pushMatrix();
  translated(0, -h, 0);
  markJoint("hips");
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

void ZemmoFigure::drawBone(int x, int angle, const char* joint, const char* piece, double length,
                           double radius) {
  rotatef(static_cast<float>(angle), 1, 0, 0);
  markSideJoint(x, joint);
  beginSidePiece(x, piece);
  renderCylinder(length, radius, radius);
  translated(0, 0, length);
}

void ZemmoFigure::drawLeg(const LegArgs& leg) {
  const double r = leg.radius, len = leg.length;
  const int x = leg.x, y = leg.y, upperAngle = leg.upperAngle, lowerAngle = leg.lowerAngle;
  setMaterial(kBlue);
  pushMatrix();
  translated(x, y, 0);
  rotatef(90, 1, 0, 0);  // the leg's +z points down
  beginSidePiece(x, "hip joint");
  renderSphere(r);
  drawBone(x, upperAngle, "hip", "thigh", len / 2, r);
  beginSidePiece(x, "knee");
  renderSphere(r);
  drawBone(x, lowerAngle, "knee", "shin", len / 2, r);
  markSideJoint(x, "ankle");
  beginSidePiece(x, "ankle");
  renderSphere(r);
  translated(0, 0, 0.5);
  beginSidePiece(x, "shoe");
  drawShoe();
  popMatrix();
}

void ZemmoFigure::drawArm(const ArmArgs& arm) {
  const double r = arm.radius, len = arm.length;
  const int x = arm.x, y = arm.y, side = arm.side;
  const int swingAngle = arm.swingAngle, upperAngle = arm.upperAngle, lowerAngle = arm.lowerAngle;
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
  drawBone(x, -upperAngle, "shoulder", "upper arm", len / 2, r);
  beginSidePiece(x, "elbow");
  renderSphere(r);
  // Forearm; the hand covers the wrist.
  drawBone(x, -lowerAngle, "elbow", "forearm", len / 2, r);
  markSideJoint(x, "wrist");
  rotatef(-90, 1, 0, 0);
  rotatef(90, 0, 1, 0);
  beginSidePiece(x, "hand");
  drawHand(r);
  popMatrix();
}

void ZemmoFigure::drawHand(double s) {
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

void ZemmoFigure::drawFinger(double x, double y, double length, double radius) {
  pushMatrix();
  translated(x, y, 0);
  renderSphere(radius);
  rotatef(90, 1, 0, 0);  // +z into -y
  renderCylinder(length, radius, radius);
  translated(0, 0, length);
  renderSphere(radius);
  popMatrix();
}

void ZemmoFigure::drawEar() {
  setMaterial(kSkinColor);
  scalef(0.7f, 0.7f, 0.7f);
  translatef(0.3f, 1, -0.5f);
  drawBuffered(clay_.ear);
}

void ZemmoFigure::drawEye() {
  setMaterial(kWhite);
  rotatef(30, -0.6f, 1, 0);
  translatef(0, 0, 0.2f);
  scalef(1.3f, 1.3f, 1.3f);
  drawBuffered(clay_.eye);
}

void ZemmoFigure::drawHair() {
  setMaterial(kBrown);
  translatef(0, 0.2f, 0);
  scalef(1.05f, 1.05f, 1.05f);
  drawBuffered(clay_.hair);
}

void ZemmoFigure::drawCap() {
  setMaterial(kCapRed);
  scaled(1.3, 1.3, 1.2);
  translatef(0, -0.7f, -0.3f);
  drawBuffered(clay_.cap);
}

void ZemmoFigure::drawBuffered(Clay& piece) {
  // Left out before its upload: the other half's thread may be uploading it.
  if (drawCallLeftOut()) return;
  drawClay(piece, gl_.buffer(piece, clay_.arraysFor(piece)));
}

void ZemmoFigure::compileLists() {
  gl_.compileListed(kNoseList, [this] { drawNose(); });
  gl_.compileListed(kShoeList, [this] { drawShoePieces(); });
}

void ZemmoFigure::drawNose() {
  pushMatrix();
  translatef(0, -0.8f, 2.8f);
  scalef(1.1f, 0.9f, 0.8f);
  renderSphere(1.0);
  popMatrix();
}

void ZemmoFigure::drawHeadAssembly() {
  setMaterial(kSkinColor);
  translatef(0, 2.0f, 0);  // the head's centre; the caller restores the matrix
  beginPiece("head");
  drawBuffered(clay_.head);
  setMaterial(kSkinColor);  // the nose, like the ears, in skin
  markDrawSplit({3});  // and in three parts here and before the legs
  beginPiece("nose");
  gl_.drawListed(kNoseList, [this] { drawNose(); });
  beginPiece("right ear");
  pushMatrix();
  translatef(2.3f, -0.8f, 0);
  drawEar();
  popMatrix();
  beginPiece("left ear");
  pushMatrix();
  {
    const MirroredCulling mirrored;
    scalef(-1, 1, 1);
    translatef(2.3f, -0.8f, 0);
    drawEar();
  }
  popMatrix();
  // A frame drawn in two parts splits here, where their work balances.
  markDrawSplit({2});
  // Eyes, mirrored likewise.
  beginPiece("right eye");
  pushMatrix();
  translatef(0.8f, 0.3f, 1.87f);
  drawEye();
  popMatrix();
  beginPiece("left eye");
  pushMatrix();
  {
    const MirroredCulling mirrored;
    scalef(-1, 1, 1);
    translatef(0.8f, 0.3f, 1.9f);
    drawEye();
  }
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

void ZemmoFigure::drawShoe() {
  // The shoe keeps its whole list: it is drawn on every walk frame, where a
  // list replays faster than the buffers; only the first frame pays for it.
  // (An exported frame draws every piece, and a trace needs no bounds.)
  if (!recordingFrame() && gl_.list(kShoeList) != 0) {
    if (shoeBounds_.radius == 0) shoeBounds_ = wholeShoeBounds();
    const double center[3] = {shoeBounds_.x, shoeBounds_.y, shoeBounds_.z};
    if (pieceOutsideView(center, shoeBounds_.radius)) return;
  }
  gl_.drawListed(kShoeList, [this] { drawShoePieces(); });
}

BoundingSphere ZemmoFigure::wholeShoeBounds() {
  // The pieces as drawShoePieces places them, traced, in one sphere about
  // the first one's centre.
  MeshRecorder recorder;
  {
    const RecordingScope trace(recorder, false);
    drawShoePieces();
  }
  const std::vector<BoundingSphere> parts = recordingBounds(recorder.recording());
  BoundingSphere whole = parts.front();
  whole.radius = 0;
  for (const BoundingSphere& p : parts)
    whole.radius =
        std::max(whole.radius, std::hypot(p.x - whole.x, p.y - whole.y, p.z - whole.z) + p.radius);
  return whole;
}

void ZemmoFigure::drawShoePieces() {
  setMaterial(kBrown);
  // Upper.
  pushMatrix();
  translated(0, -0.3, 0);
  scaled(1.3, 1.3, 1.3);
  drawClay(clay_.shoe);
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
