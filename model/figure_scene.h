#pragma once

#include <memory>
#include <vector>

#include "model/figure_renderer.h"
#include "model/frame_parts.h"
#include "model/pose.h"
#include "model/zemmo_clay.h"
#include "view/scene.h"
#include "view/view_resources.h"

// The character with no window: drawn through FigureRenderer into whatever
// GL context is current while it draws (quorin-render's off-screen one),
// posed by the control values handed to it (setControls).
class FigureScene : public Scene {
 public:
  // Sculpts the clay, in the background unless asked Now: the caller goes on
  // to make the context meanwhile.
  FigureScene(int width, int height, ZemmoClay::Sculpting sculpting = ZemmoClay::InBackground);

  int frameWidth() const override { return width_; }
  int frameHeight() const override { return height_; }
  // Applies a pending jump or hug pose, then draws the frame at full detail
  // into the current context.
  void drawFrameNow() override;
  bool takeDrawnFrame(std::vector<unsigned char>& rgb) override;
  // One step of the walk cycle.
  void animationTick() override;
  void applyPendingPoses() override;
  void markPosesApplied() override;
  void setRestPose(ControlValues& values) const override { ::setRestPose(values); }

  // Leaves what a first frame in the current context leaves for later ones,
  // without drawing it: the figure's display lists compiled at the current
  // draw mode and quality, or, for a scene drawnOnce, deferred at them
  // (ViewResources::deferLists) with the clay drawn in place.
  void prepare(bool drawnOnce);
  // The next frame drawn for no export recording it is drawn in parts at
  // once (draw/draw_split.h), the first here and part i + 1 by others[i];
  // the frames after it whole. The same pixels, sooner where cores are free.
  void drawNextInParts(std::vector<std::unique_ptr<FramePart>> others) {
    parts_ = std::move(others);
  }

  ZemmoClay clay;
  CharacterPose pose;  // walkDirection, lastHug, lastJump
  // The GL objects kept between frames, in the context it draws in. They
  // go with that context: nothing is released at the end.
  ViewResources resources;

 private:
  ControlValues& values() const;

  FigureRenderer renderer_;
  int width_, height_;
  std::vector<std::unique_ptr<FramePart>> parts_;
  std::vector<unsigned char> drawn_;  // a frame drawn in halves, put together
};
