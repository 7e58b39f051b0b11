#pragma once

#include "clay/clay_buffer.h"
#include "model/figure.h"
#include "model/zemmo_clay.h"

// The GL objects Zemmo's drawing keeps between frames, valid only in the
// context that made them.
struct ZemmoGlCache {
  int noseList = -1;  // display list of the nose; -1 until compiled
  int shoeList = -1;  // display list of the whole shoe; -1 until compiled
  // The clay in buffer objects, uploaded with the lists' compile.
  ClayBuffer head, ear, eye, hair, cap;
};

// Zemmo's draw tree: the body, the limbs and the head's pieces, drawn through
// the recording wrappers (draw/frame_recorder.h) at the current modelview
// transform. Model frame: y up, the character faces +z, the shoulders at the
// origin; the "left" limbs are on the -x side. Angles in degrees.
//
// The first frame compiles the nose and shoe lists and uploads the clay's
// buffers; later frames replay them, but for a frame that an export records,
// which draws every piece.
class ZemmoFigure {
 public:
  ZemmoFigure(ZemmoClay& clay, ZemmoGlCache& gl) : clay_(clay), gl_(gl) {}

  // Each leaves the matrix stack as it found it.
  void drawBody(const BodyArgs& body);
  void drawLeg(const LegArgs& leg);
  void drawArm(const ArmArgs& arm);
  void drawHand(double size);
  // Leaves the matrix translated by (0, 2, 0): the caller restores it.
  void drawHeadAssembly();
  void drawShoe();

 private:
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

  ZemmoClay& clay_;
  ZemmoGlCache& gl_;
};
