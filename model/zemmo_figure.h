#pragma once

#include <functional>

#include "model/figure.h"
#include "model/zemmo_clay.h"
#include "view/framing.h"
#include "view/view_resources.h"

// Zemmo's display lists among the view's resources.
enum ZemmoList { kNoseList, kShoeList };

// Zemmo's draw tree: the body, the limbs and the head's pieces, drawn through
// the recording wrappers (draw/frame_recorder.h) at the current modelview
// transform. Model frame: y up, the character faces +z, the shoulders at the
// origin; the "left" limbs are on the -x side. Angles in degrees.
//
// The first frame compiles the nose and shoe lists and uploads the clay's
// buffers, all kept in the view's resources; later frames replay them, but
// for a frame that an export records, which draws every piece.
class ZemmoFigure {
 public:
  ZemmoFigure(ZemmoClay& clay, ViewResources& gl) : clay_(clay), gl_(gl) {}

  // The whole figure posed by f at the current transform. restored, when
  // given, may bring the body and head back from a cache instead (true when
  // it did); drawn is told once they are on the frame, by either way.
  void draw(const FigureArgs& f, const std::function<bool()>& restored = nullptr,
            const std::function<void(bool drawnNow)>& drawn = nullptr);

  // Each leaves the matrix stack as it found it.
  void drawBody(const BodyArgs& body);
  void drawLeg(const LegArgs& leg);
  void drawArm(const ArmArgs& arm);
  void drawHand(double size);
  // Leaves the matrix translated by (0, 2, 0): the caller restores it.
  void drawHeadAssembly();
  void drawShoe();
  // The nose and shoe lists as the first frame compiles them.
  void compileLists();

 private:
  // Each changes the current matrix and the material without restoring them.
  void drawEar();
  void drawEye();
  void drawHair();
  void drawCap();
  void drawFinger(double x, double y, double length, double radius);
  // One bone of the limb on the side of x: turned by angle degrees about x
  // at the joint, the piece's cylinder along +z, and the frame moved to the
  // far end.
  void drawBone(int x, int angle, const char* joint, const char* piece, double length,
                double radius);
  // Draws the piece from its buffers, uploaded from the arrays its
  // sculpting thread made when they are still good.
  void drawBuffered(Clay& piece);
  // The contents of the two display lists.
  void drawNose();
  void drawShoePieces();
  // A sphere around all that drawShoePieces draws, in the shoe's frame.
  BoundingSphere wholeShoeBounds();

  ZemmoClay& clay_;
  ViewResources& gl_;
  BoundingSphere shoeBounds_{0, 0, 0, 0};  // wholeShoeBounds once needed
};
