#pragma once

class ControlValues;
class ModelerCamera;

// What a frame shows and an export writes, without the window that may show
// it: the camera, the control values the model draws from, the frame's size,
// the model's poses and a way to draw one frame now. The model view
// (view/modeler_view.h) is one; quorin-render's off-screen figure
// (model/figure_scene.h) another. Exporters take a scene, never a window.
class Scene {
 public:
  Scene();
  virtual ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The frame's size in pixels.
  virtual int frameWidth() const = 0;
  virtual int frameHeight() const = 0;
  // Draws one frame now, for an export or a read-back, outside any redraw,
  // at full detail and with nothing but the scene in it (no ghost, no
  // tint), into the scene's context, made current first where it can be
  // lost (a chooser may have run its own event loop).
  virtual void drawFrameNow() = 0;

  // One step of the model's animation (the walk); none for a scene without.
  virtual void animationTick() {}
  // The model's poses that follow from control values (a jump, a hug) are
  // applied while drawing. applyPendingPoses applies them now, as the next
  // draw would; markPosesApplied takes the values as they stand as already
  // posed, so the next draw applies nothing (a restored pose). A scene
  // without a model has no poses.
  virtual void applyPendingPoses() {}
  virtual void markPosesApplied() {}
  // Sets in values the controls of the pose an exported skeleton rests in
  // (start-up angles at the current proportions); none without a model.
  virtual void setRestPose(ControlValues& values) const { (void)values; }

  // The control values the model draws from; set by whoever creates the
  // scene (the application right after its factory), not owned. Null until
  // then.
  void setControls(ControlValues* values) { controlValues = values; }
  ControlValues* controls() const { return controlValues; }

  // The frames drawn from now on show the scene shifted by (x, y) pixels,
  // right and up: one sample of a smoothed frame (files/frame_capture.h).
  void setSampleOffset(double x, double y) {
    sampleX_ = x;
    sampleY_ = y;
  }
  double sampleX() const { return sampleX_; }
  double sampleY() const { return sampleY_; }

  ModelerCamera* camera;  // owned

 protected:
  ControlValues* controlValues = nullptr;

 private:
  double sampleX_ = 0, sampleY_ = 0;
};
