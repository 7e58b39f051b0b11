#pragma once

#include "clay/clay.h"
#include "clay/clay_buffer.h"
#include "model/figure.h"
#include "model/piece_grips.h"
#include "model/pose.h"
#include "view/modeler_view.h"

// The character: a trunk with belly, legs with shoes, arms with hands and a
// sculpted head assembly, posed by the 17 control values handed to
// the view (setControls).
// Model frame: y up, the character faces +z, the shoulders at the origin;
// the "left" limbs are on the -x side.
class ZemmoModel : public ModelerView {
 public:
  // Sculpts the six clay pieces: the slow step of start-up. No GL needed.
  ZemmoModel(int x, int y, int w, int h, const char* label);
  ~ZemmoModel() override;

  // Applies a pending jump or hug pose, then draws the figure. The first call
  // compiles the head and shoe display lists; later calls replay them, but
  // for a frame that a mesh export records, which draws every piece.
  void draw() override;
  // One step of the walk cycle, and a redraw.
  void animationTick() override;
  // The jump pose, then the hug pose, as draw applies them.
  void applyPendingPoses() override;
  // Takes the current Jump and Hug as the values last posed.
  void markPosesApplied() override;
  std::vector<BoundingSphere> sceneBounds() const override;
  PieceGrip gripOf(const std::string& piece) const override { return pieceGrip(piece); }

  // Each draws at the current modelview transform and leaves the matrix
  // stack as it found it. Angles in degrees.
  void drawBody(double radius, double height, double chubbiness);
  void drawLeg(double radius, double length, int x, int y, int upperAngle, int lowerAngle);
  void drawArm(double radius, double length, int x, int y, int swingAngle, int upperAngle,
               int lowerAngle, int side);
  void drawHand(double size);
  // Leaves the matrix translated by (0, 2, 0): the caller restores it.
  void drawHeadAssembly();
  void drawShoe();

  void updateJumpPose() { ::updateJumpPose(values(), pose); }
  void updateHugPose() { ::updateHugPose(values(), pose); }
  void applyJumpPose(int span) { ::applyJumpPose(values(), pose, span); }

  Clay headClay;
  Clay earClay;
  Clay eyeClay;
  Clay hairClay;
  Clay capClay;
  Clay shoeClay;
  // The clay in buffer objects, uploaded with the lists' compile.
  ClayBuffer headBuffer, earBuffer, eyeBuffer, hairBuffer, capBuffer;
  int headList = -1;   // display list of the nose; -1 until compiled
  int shoeList = -1;   // display list of the whole shoe; -1 until compiled
  CharacterPose pose;  // walkDirection, lastHug, lastJump

 private:
  ControlValues& values() const;
  // Everything the body's and head's pixels depend on, for the static layer.
  StaticLayer::Key staticKey(const FigureArgs& f) const;

  void sculptHead();
  void sculptEar();
  void sculptEye();
  void sculptHair();
  void sculptCap();
  void sculptShoe();

  // Each changes the current matrix (and, but for the ear, the material)
  // without restoring it.
  void drawEar();
  void drawEye();
  void drawHair();
  void drawCap();
  void drawFinger(double x, double y, double length, double radius);
  void drawHeadPieces();
  // The contents of the two display lists.
  void drawNose();
  void drawShoePieces();
};

// The program's model factory: a new ZemmoModel, owned by the caller.
ModelerView* createModel(int x, int y, int w, int h, const char* label);
