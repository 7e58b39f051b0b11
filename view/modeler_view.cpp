#include "view/modeler_view.h"

#include <FL/Fl.H>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "draw/frame_recorder.h"
#include "view/frame_setup.h"
#include "view/test_probe.h"

ModelerView::ModelerView(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label) {}

ModelerView::~ModelerView() {
  // The resources live in the view's context; without one they are gone already.
  if (shown() && context()) {
    make_current();
    resources.release();
  }
  Fl::remove_timeout(settle, this);
}

void ModelerView::drawFrameNow() {
  if (shown()) make_current();
  drawFullDetail();
  if (!shown()) {
    valid(1);
    context_valid(1);
  }
}

void ModelerView::drawFullDetail() {
  fullDetailHeld_ = true;
  draw();
  fullDetailHeld_ = false;
}

void ModelerView::cameraMoved() {
  Fl::remove_timeout(settle, this);
  Fl::add_timeout(kSettleSeconds, settle, this);
  cameraMoving_ = true;
}

void ModelerView::cameraStopped() {
  Fl::remove_timeout(settle, this);
  cameraMoving_ = false;
}

void ModelerView::settle(void* data) {
  auto* view = static_cast<ModelerView*>(data);
  view->cameraMoving_ = false;
  view->redraw();
}

namespace {

// The highlight's emission: warmer and less blue, so that every colour of
// the figure, white and saturated red among them, visibly changes.
const float kHighlightEmission[4] = {0.35f, 0.25f, -0.35f, 1};
const float kNoEmission[4] = {0, 0, 0, 1};

bool isCtrlKey(int key) { return key == FL_Control_L || key == FL_Control_R; }

// Tints the pieces of one grip while the window's frame is drawn.
class HighlightTint : public PieceListener {
 public:
  explicit HighlightTint(const ModelerView& view) : view_(view) {}
  void piece(const char* name) override {
    const bool tint = view_.gripOf(name) == view_.highlight();
    if (tint == tinted) return;
    glMaterialfv(GL_FRONT, GL_EMISSION, tint ? kHighlightEmission : kNoEmission);
    tinted = tint;
  }
  bool tinted = false;

 private:
  const ModelerView& view_;
};

}  // namespace

int ModelerView::handle(int event) {
  const int x = Fl::event_x();
  const int y = Fl::event_y();
  const int button = Fl::event_button();
  const bool ctrl = Fl::event_state(FL_CTRL) != 0;
  switch (event) {
    case FL_PUSH:
      pointerX_ = x;
      pointerY_ = y;
      pointerInside_ = true;
      gesture_ = startGesture(button, ctrl, x, y);
      redraw();
      return 1;
    case FL_RELEASE:
      if (button >= FL_LEFT_MOUSE && button <= FL_RIGHT_MOUSE) {
        if (gesture_ == Gesture::Pose) {
          dragPose(x, y);  // the release may come without the last motion
          endPose();
        } else {
          // A busy program may get no motion at all between press and release.
          if (gesture_ == Gesture::Camera) camera->drag(x, y);
          camera->endDrag(x, y);
        }
        // Full detail at once.
        if (gesture_ == Gesture::Camera) cameraStopped();
        gesture_ = Gesture::None;
      }
      if (button == FL_LEFT_MOUSE && leftPressed_) {
        leftPressed_ = false;
        if (isClick(pressX_, pressY_, x, y)) clickAt(x, y);
      }
      // A drag held its highlight; now it follows the pointer and ctrl again.
      pointerX_ = x;
      pointerY_ = y;
      pointerInside_ = x >= 0 && y >= 0 && x < w() && y < h();
      ctrlHeld_ = ctrl;
      updateHighlight();
      redraw();
      return 1;
    case FL_DRAG:
      pointerX_ = x;
      pointerY_ = y;
      pointerInside_ = x >= 0 && y >= 0 && x < w() && y < h();
      if (gesture_ == Gesture::Pose)
        dragPose(x, y);
      else
        camera->drag(x, y);
      if (gesture_ == Gesture::Camera) cameraMoved();
      redraw();
      return 1;
    case FL_MOUSEWHEEL:
      if (Fl::event_dy() == 0) return 0;
      wheelDolly(*camera, Fl::event_dy());
      cameraMoved();
      redraw();
      return 1;
    // Pointer motion and the ctrl key only move the highlight. Taking
    // FL_ENTER is what brings FL_MOVE.
    case FL_ENTER:
    case FL_MOVE:
      pointerX_ = x;
      pointerY_ = y;
      pointerInside_ = true;
      ctrlHeld_ = ctrl;
      if (updateHighlight()) {
        redraw();
        return 1;
      }
      return event == FL_ENTER ? 1 : 0;
    case FL_LEAVE:
      pointerInside_ = false;
      if (updateHighlight()) redraw();
      return 1;
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
      // The key's own event does not count it in the state yet.
      if (isCtrlKey(Fl::event_key())) setCtrlHeld(event != FL_KEYUP);
      return 0;
    default:
      return 0;
  }
}

ModelerView::Gesture ModelerView::startGesture(int button, bool ctrl, int x, int y) {
  // Another button changes nothing.
  if (button < FL_LEFT_MOUSE || button > FL_RIGHT_MOUSE) return gesture_;
  endPose();
  if (button != FL_LEFT_MOUSE) {
    camera->beginDrag(button == FL_MIDDLE_MOUSE ? CameraMode::Pan : CameraMode::Dolly, x, y);
    return Gesture::Camera;
  }
  leftPressed_ = true;
  pressX_ = x;
  pressY_ = y;
  // Ctrl on a piece that has a joint poses; anywhere else it orbits.
  PiecePicker::Result hit;
  if (ctrl && posingHost && controlValues && pickAt(x, y, hit)) {
    const PieceGrip grip = gripOf(hit.piece);
    if (grip.draggable()) {
      WindowTransform transform;
      std::copy(hit.projection, hit.projection + 16, transform.projection);
      std::copy(hit.viewport, hit.viewport + 4, transform.viewport);
      std::unique_ptr<LimbPlacer> placer;
      if (grip.reach != Limb::NoLimb) placer = placerFor(grip.reach);
      if (placer) {
        posingHost->selectControls(placer->controls());
        posingHost->beginPoseStep();
        reachDrag_.reset(new ReachDrag(std::move(placer), x, y, transform));
        highlight_ = grip;
        return Gesture::Pose;
      }
      posingHost->selectControls(grip.selection);
      posingHost->beginPoseStep();
      std::vector<double> start;
      for (int i = 0; i < controlValues->count(); ++i) start.push_back(controlValues->get(i));
      poseDrag_.reset(
          new PoseDrag(grip, posingHost->controlSpecs(), start, x, y, transform, hit.depth));
      highlight_ = grip;
      return Gesture::Pose;
    }
  }
  camera->beginDrag(CameraMode::Rotate, x, y);
  return Gesture::Camera;
}

void ModelerView::dragPose(int x, int y) {
  const auto values = reachDrag_  ? reachDrag_->valuesAt(x, y)
                      : poseDrag_ ? poseDrag_->valuesAt(x, y)
                                  : std::vector<std::pair<int, double>>();
  for (const auto& value : values) controlValues->set(value.first, value.second);
}

void ModelerView::endPose() {
  if (!poseDrag_ && !reachDrag_) return;
  poseDrag_.reset();
  reachDrag_.reset();
  posingHost->endPoseStep();
}

void ModelerView::clickAt(int x, int y) {
  PiecePicker::Result hit;
  if (!posingHost || !pickAt(x, y, hit)) return;
  const PieceGrip grip = gripOf(hit.piece);
  if (!grip.selection.empty()) posingHost->selectControls(grip.selection);
}

bool ModelerView::pickAt(int x, int y, PiecePicker::Result& out) {
  if (!shown()) return false;
  make_current();
  // The window's own back buffer, where the frame was drawn.
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  return PiecePicker::pick(
      x, y, w(), h(), [this] { drawFullDetail(); }, out);
}

void ModelerView::noteEvent(int event) {
  bool held = ctrlHeld_;
  if ((event == FL_KEYDOWN || event == FL_KEYUP) && isCtrlKey(Fl::event_key()))
    held = event == FL_KEYDOWN;
  else if (event == FL_FOCUS || event == FL_UNFOCUS)
    held = false;  // the release may come to a window that is not ours
  if (Fl::modal() || Fl::grab()) held = false;
  setCtrlHeld(held);
}

void ModelerView::setCtrlHeld(bool held) {
  if (held == ctrlHeld_) return;
  ctrlHeld_ = held;
  if (held) queryPointer();
  if (updateHighlight()) redraw();
}

void ModelerView::queryPointer() {
  int x = 0, y = 0;
  Fl::get_mouse(x, y);
  x -= x_root();
  y -= y_root();
  pointerInside_ = x >= 0 && y >= 0 && x < w() && y < h();
  if (!pointerInside_) return;
  pointerX_ = x;
  pointerY_ = y;
}

bool ModelerView::updateHighlight() {
  // A drag keeps the highlight of what it holds.
  if (poseDrag_ || reachDrag_) return false;
  PieceGrip grip;
  PiecePicker::Result hit;
  // A dialog or an open menu holds the keyboard and the pointer: no tint
  // behind it.
  const bool wanted = ctrlHeld_ && pointerInside_ && !Fl::modal() && !Fl::grab();
  if (wanted && posingHost && pickAt(pointerX_, pointerY_, hit)) grip = gripOf(hit.piece);
  if (!grip.draggable()) grip = PieceGrip();
  if (grip == highlight_) return false;
  highlight_ = grip;
  return true;
}

void ModelerView::flush() {
  // The figure may have moved under a pointer held still: an undo, a typed
  // value, the walk, the keys playing.
  if (ctrlHeld_ && pointerInside_ && valid() && context_valid()) updateHighlight();
  deferFirstLists_ = !context_valid();
  {
    // Only this frame shows them: a pick or a saved image draws without.
    struct Ghosts {
      Ghosts(std::vector<GhostPose>& held, const std::function<std::vector<GhostPose>()>& source)
          : held_(held) {
        if (source) held_ = source();
      }
      ~Ghosts() { held_.clear(); }
      std::vector<GhostPose>& held_;
    } ghosts(frameGhosts_, onionSkin);
    flushFrame();
  }
  deferFirstLists_ = false;
  // The first frame in a context is on screen without lists; now they can
  // be made for the frames to come.
  if (resources.listsDeferred() && context()) {
    make_current();
    compileLists();
    resources.endDeferral();
  }
}

void ModelerView::flushFrame() {
  if (!highlight_.draggable()) {
    Fl_Gl_Window::flush();
    test_probe::frameDrawn();
    return;
  }
  HighlightTint tint(*this);
  {
    const PieceListenerScope scope(tint);
    Fl_Gl_Window::flush();
  }
  if (tint.tinted) {
    make_current();
    glMaterialfv(GL_FRONT, GL_EMISSION, kNoEmission);
  }
  test_probe::frameDrawn();
}

void ModelerView::prepareContext() {
  // A new context holds none of the old one's objects; a resized one keeps
  // all but the static layer's pixels.
  if (!context_valid()) {
    resources.forget();
    if (deferFirstLists_) resources.deferLists();
  } else if (!valid())
    resources.staticLayer.release();
}

void ModelerView::draw() {
  prepareContext();
  setUpFrame(*camera, w(), h(), sampleX(), sampleY());
}

void ModelerView::animationTick() { redraw(); }
