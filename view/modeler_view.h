#pragma once

#include <FL/Fl_Gl_Window.H>

#include <vector>

#include "view/camera.h"
#include "view/framing.h"
#include "view/view_resources.h"

class ControlValues;

// The redraw timer's period: one animation tick, in seconds.
constexpr double kSecondsPerTick = 0.025;

// The OpenGL view of the "Model" window. It draws no scene of its own: a
// model subclass calls ModelerView::draw first and then draws under the
// identity modelview matrix it leaves (the camera sits on the projection),
// starting from the GL state of applyBaselineGlState; whatever else a piece
// of the model changes it restores. A model ends its frame with
// checkFrameGlErrors (draw/gl_errors.h).
class ModelerView : public Fl_Gl_Window {
 public:
  ModelerView(int x, int y, int w, int h, const char* label = nullptr);
  ~ModelerView() override;

  void draw() override;
  int handle(int event) override;
  // Called by the redraw timer on every tick while animation is enabled.
  virtual void animationTick();

  // The model's poses that follow from control values (a jump, a hug) are
  // applied while drawing. applyPendingPoses applies them now, as the next
  // draw would; markPosesApplied takes the values as they stand as already
  // posed, so the next draw applies nothing (a restored pose). The base view
  // has no poses.
  virtual void applyPendingPoses() {}
  virtual void markPosesApplied() {}
  // Spheres holding everything the view draws at the current values, in
  // world coordinates; empty for the base view.
  virtual std::vector<BoundingSphere> sceneBounds() const { return {}; }

  // The control values the model draws from; set by whoever creates the view
  // (the application right after its factory), not owned. Null until then.
  void setControls(ControlValues* values) { controlValues = values; }
  ControlValues* controls() const { return controlValues; }

  ModelerCamera* camera;
  // Every GL object kept between frames, in this view's context.
  ViewResources resources;

 private:
  ControlValues* controlValues = nullptr;
};

// The two fixed directional lights (w = 0), in world coordinates.
struct ViewLight {
  unsigned id;  // GL_LIGHT0, GL_LIGHT1
  float position[4];
  float diffuse[4];
};
extern const ViewLight kViewLights[2];

// The GL state every frame of the view starts from, but for the matrices,
// the viewport and the lights' positions, which the view's draw sets.
void applyBaselineGlState();
