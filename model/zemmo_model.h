#pragma once

#include "draw/figure_recording.h"
#include "model/figure.h"
#include "model/figure_renderer.h"
#include "model/first_frame_ahead.h"
#include "model/piece_grips.h"
#include "model/pose.h"
#include "model/zemmo_clay.h"
#include "view/modeler_view.h"

// The view of Zemmo, the character: a trunk with belly, legs with shoes, arms
// with hands and a sculpted head assembly, posed by the 17 control values
// handed to the view (setControls). Draws through FigureRenderer, which needs
// no window.
class ZemmoModel : public ModelerView {
 public:
  // Sculpts the six clay pieces: the slow step of start-up. No GL needed.
  // In the background, the pieces in clay are the model's own to read until
  // it has drawn (or given its bounds) once: it waits for them itself.
  ZemmoModel(int x, int y, int w, int h, const char* label,
             ZemmoClay::Sculpting sculpting = ZemmoClay::Now);
  ~ZemmoModel() override;

  // Applies a pending jump or hug pose, then draws the frame of the values
  // through the renderer.
  void draw() override;
  // One step of the walk cycle, and a redraw.
  void animationTick() override;
  // The jump pose, then the hug pose, as draw applies them.
  void applyPendingPoses() override;
  // Takes the current Jump and Hug as the values last posed.
  void markPosesApplied() override;
  void setRestPose(ControlValues& values) const override { ::setRestPose(values); }
  void compileLists() override;
  // The first frame in an EGL context on a thread, at the values, camera
  // and size as they stand; the window's first frame shows it if it would
  // draw the same. Only with a second core.
  void drawFirstFrameAhead() override;
  // Also waits for a frame still drawn ahead: the program may end next.
  void hide() override;
  std::vector<BoundingSphere> sceneBounds() override;
  // One drawing of the figure at the current values, traced without GL: its
  // pieces with the transforms and joints they are drawn under. Poses not
  // yet applied stay so.
  FigureRecording traceFigure();
  FigureRecording traceFigure(const ControlValues& values);
  std::unique_ptr<LimbPlacer> placerFor(Limb limb) override;
  PieceGrip gripOf(const std::string& piece) const override { return pieceGrip(piece); }

  void updateJumpPose() { ::updateJumpPose(values(), pose); }
  void updateHugPose() { ::updateHugPose(values(), pose); }
  void applyJumpPose(int span) { ::applyJumpPose(values(), pose, span); }

  ZemmoClay clay;
  CharacterPose pose;  // walkDirection, lastHug, lastJump

 private:
  ControlValues& values() const;

  // Shows the frame drawn ahead when it is the one to draw now; true then.
  bool putFrameDrawnAhead(const FigureDrawOptions& options);

  FigureRenderer renderer_;
  std::unique_ptr<FirstFrameAhead> ahead_;
  std::unique_ptr<FirstFrameAhead> ending_;  // taken, its thread still ending
};

// The program's model factory: a new ZemmoModel, owned by the caller.
ModelerView* createModel(int x, int y, int w, int h, const char* label);
// The same, its clay sculpted while the caller goes on to make the window
// or the context it draws in.
ModelerView* createModelSculptingAhead(int x, int y, int w, int h, const char* label);
