#pragma once

#include <FL/Fl_Gl_Window.H>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/onion_skin.h"
#include "common/tick.h"
#include "view/camera.h"
#include "view/framing.h"
#include "view/piece_picker.h"
#include "view/pose_gesture.h"
#include "view/scene.h"
#include "view/view_resources.h"

class ControlValues;

// The OpenGL view of the "Model" window. It draws no scene of its own: a
// model subclass's draw calls prepareContext and then draws a frame that
// starts as ModelerView::draw alone does, with setUpFrame
// (view/frame_setup.h), under the identity modelview matrix it leaves (the
// camera sits on the projection); whatever else a piece of the model
// changes it restores. A model ends its frame with checkFrameGlErrors
// (draw/gl_errors.h). As a scene it is what the program's exports draw and
// pose.
class ModelerView : public Fl_Gl_Window, public Scene {
 public:
  ModelerView(int x, int y, int w, int h, const char* label = nullptr);
  ~ModelerView() override;

  void draw() override;
  // Mouse: a left drag orbits, middle pans, right and the wheel dolly; a left
  // click on a piece selects its controls; a ctrl+left drag that starts on a
  // piece turns its joint. While ctrl is held the piece under the pointer is
  // tinted.
  int handle(int event) override;
  // An event of the program that went to any window, this one or another,
  // after it was handled: the ctrl key pressed or released wherever the
  // keyboard is, a window's focus gained or lost, a dialog or a menu up. The
  // tint follows them; the owner of the event loop passes every event on.
  void noteEvent(int event);
  // The window's frame: draw, with the highlight while there is one; after
  // the first frame in a context, the lists it went without.
  void flush() override;
  // Called by the redraw timer on every tick while animation is enabled:
  // the model's step, and a redraw.
  void animationTick() override;

  int frameWidth() const override { return w(); }
  int frameHeight() const override { return h(); }
  // drawFullDetail, in the view's context when it is shown; a view that is
  // not (drawn off screen) then counts as set up, as the toolkit's flush
  // would leave it.
  void drawFrameNow() override;
  // Compiles the model's display lists as its first frame does; none for
  // the base view.
  virtual void compileLists() {}
  // Starts drawing the first frame elsewhere while the windows open, where
  // that can pay; the base view draws nothing ahead.
  virtual void drawFirstFrameAhead() {}
  // Spheres holding everything the view draws at the current values, in
  // world coordinates; empty for the base view.
  virtual std::vector<BoundingSphere> sceneBounds() { return {}; }
  // What a click or ctrl-drag on the named piece works on; the base view
  // draws no pieces.
  virtual PieceGrip gripOf(const std::string& piece) const {
    (void)piece;
    return {};
  }
  // What places the limb's end from the current control values; null when
  // the model cannot (the base view), and the drag turns the grip's joint.
  virtual std::unique_ptr<LimbPlacer> placerFor(Limb limb) {
    (void)limb;
    return nullptr;
  }

  // The piece the current frame shows at window pixel (x, y), y counted down
  // from the top, by drawing the frame again; the view must be shown. False
  // when the pixel is outside the view or the context cannot pick.
  bool pickAt(int x, int y, PiecePicker::Result& out);
  // The grip whose pieces the window's frames tint (none: nothing is
  // tinted); never in a frame that draw() alone draws (saved images, exports).
  const PieceGrip& highlight() const { return highlight_; }

  // Where clicks and ctrl-drags on pieces go; without a host they do nothing.
  void setPosingHost(PosingHost* host) { posingHost = host; }

  // Navigation detail: while a mouse button drags the camera, and until
  // kSettleSeconds pass after the drag's last motion or a wheel turn, the
  // view draws coarser clay and primitives a quality step lower, unless
  // fullDetailWhileMoving is set. Release brings full detail back at once.
  static constexpr double kSettleSeconds = 0.1;
  bool fullDetailWhileMoving = false;
  bool cameraMoving() const { return cameraMoving_; }
  // True when the next frame drawn takes navigation detail.
  bool coarseDetail() const { return cameraMoving_ && !fullDetailWhileMoving && !fullDetailHeld_; }
  // Draws a frame at full detail whatever the camera does (a saved image).
  void drawFullDetail();

  // View / Onion Skin: while set, the window's frames (never a frame that
  // draw() alone draws: saved images, exports) show the poses it gives,
  // asked once a frame, as ghosts around the figure.
  std::function<std::vector<GhostPose>()> onionSkin;

  // Every GL object kept between frames, in this view's context.
  ViewResources resources;

 protected:
  // The ghosts the frame being drawn shows; empty but in the window's frames.
  const std::vector<GhostPose>& frameGhosts() const { return frameGhosts_; }
  // What draw does before the scene: a new context's objects forgotten (or
  // its model lists deferred, in the first frame flush draws), a resized
  // one's static layer let go.
  void prepareContext();

 private:
  void flushFrame();
  bool deferFirstLists_ = false;  // while flush draws a new context's first frame
  enum class Gesture { None, Camera, Pose };
  // The one place that decides what a press starts.
  Gesture startGesture(int button, bool ctrl, int x, int y);
  void dragPose(int x, int y);
  void endPose();  // ends a ctrl-drag's undo step, when one runs
  void clickAt(int x, int y);
  void cameraMoved();  // a camera drag's motion or a wheel turn: restarts the settle timer
  void cameraStopped();
  static void settle(void* view);
  // The highlight for the pointer where it was last seen, with ctrl held or
  // not; true when it changed.
  bool updateHighlight();
  void setCtrlHeld(bool held);
  // Where the pointer is now, asked of the window system: after a key or a
  // dialog, the last event's place may be stale.
  void queryPointer();

  PosingHost* posingHost = nullptr;
  Gesture gesture_ = Gesture::None;
  int pressX_ = 0, pressY_ = 0;
  bool leftPressed_ = false;
  std::unique_ptr<PoseDrag> poseDrag_;
  std::unique_ptr<ReachDrag> reachDrag_;
  PieceGrip highlight_;
  bool ctrlHeld_ = false;
  bool pointerInside_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  bool cameraMoving_ = false;
  bool fullDetailHeld_ = false;
  std::vector<GhostPose> frameGhosts_;
};
