#include "app/modeler_application.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/modeler_shell.h"
#include "app/number_box.h"
#include "app/timeline_strip.h"
#include "common/number_text.h"
#include "view/modeler_view.h"
#include "view/test_probe.h"

namespace {

// Instance()'s, the entry point's application: one a process.
ModelerApplication* gInstance = nullptr;
// Fl::add_handler's and Fl::event_dispatch's hooks take no user data.
ModelerApplication* gHooked = nullptr;

class ControlSlider;

// The text field over a value box clicked, one for all sliders: Return or
// leaving it applies the value typed, Escape drops it.
class ValueEditor : public NumberBox {
 public:
  ValueEditor() : NumberBox(0, 0, 0, 0) {
    hide();
    when(FL_WHEN_ENTER_KEY_ALWAYS);
    callback([](Fl_Widget* w, void*) { static_cast<ValueEditor*>(w)->finish(true); });
  }
  void edit(ControlSlider* slider, const char* text);
  int handle(int event) override {
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
      finish(false);
      return 1;
    }
    const int used = NumberBox::handle(event);
    // Focus gone to no widget: the window lost it, and gets it back.
    if (event == FL_UNFOCUS && Fl::focus()) finish(true);
    return used;
  }

 private:
  void finish(bool apply);
  ControlSlider* slider_ = nullptr;  // the slider edited; null when hidden
};

// One for the process: it moves to the window of the slider clicked, whose
// application it then edits for.
ValueEditor* gEditor = nullptr;

// A control's slider: one drag, from press to release, is one undo step; so
// is each key press or wheel turn that moves it, and each value typed in its
// value box.
// Its value box shows the decimals its step needs; the value itself keeps
// whatever precision it has (the toolkit's own format would print the
// widened 0.1f step's nine decimals).
class ControlSlider : public Fl_Value_Slider {
 public:
  ControlSlider(int x, int y, int w, int h, int decimals, ModelerApplication& app)
      : Fl_Value_Slider(x, y, w, h), app_(app), decimals_(decimals) {}
  ModelerApplication& app() const { return app_; }
  int format(char* buffer) override {
    // The toolkit's buffer holds 128 characters.
    return std::snprintf(buffer, 128, "%.*f", decimals_, value());
  }
  int handle(int event) override {
    ModelerApplication* app = &app_;
    switch (event) {
      case FL_PUSH:
        // The toolkit's value box, left of the slider, takes no clicks; its
        // editor opens on the release, once nothing takes the focus back.
        boxPressed_ = Fl::event_x() < x() + kValueBoxWidth;
        if (boxPressed_) return 1;
        if (!dragging_) app->BeginStep();
        dragging_ = true;
        return Fl_Value_Slider::handle(event);
      case FL_RELEASE: {
        if (boxPressed_) {
          boxPressed_ = false;
          editValue();
          return 1;
        }
        const int used = Fl_Value_Slider::handle(event);
        if (dragging_) app->EndStep();
        dragging_ = false;
        return used;
      }
      case FL_DRAG:
        if (boxPressed_) return 1;
        return Fl_Value_Slider::handle(event);
      case FL_KEYBOARD:
      case FL_SHORTCUT:
      case FL_MOUSEWHEEL: {
        app->BeginStep();
        const int used = Fl_Value_Slider::handle(event);
        app->EndStep();
        return used;
      }
      default:
        return Fl_Value_Slider::handle(event);
    }
  }

 private:
  static constexpr int kValueBoxWidth = 35;  // Fl_Value_Slider's, when horizontal

  void editValue() {
    if (!gEditor) {
      Fl_Group* const current = Fl_Group::current();
      Fl_Group::current(nullptr);
      gEditor = new ValueEditor();
      Fl_Group::current(current);
    }
    char text[128];
    format(text);
    window()->add(gEditor);  // last, so drawn over the sliders
    gEditor->resize(x(), y(), kValueBoxWidth, h());
    gEditor->edit(this, text);
  }

  ModelerApplication& app_;
  int decimals_;
  bool dragging_ = false;
  bool boxPressed_ = false;
};

void ValueEditor::edit(ControlSlider* slider, const char* text) {
  slider_ = slider;
  textsize(slider->textsize());
  value(text);
  show();
  take_focus();
  position(0, size());  // all selected, ready to retype
  redraw();
}

void ValueEditor::finish(bool apply) {
  ControlSlider* const slider = slider_;
  if (!slider) return;
  slider_ = nullptr;  // hiding unfocuses, which calls again
  if (apply) {
    double typed = 0;
    // A value beyond the range is clamped, as dragging would, and rounded to
    // the step the slider keeps.
    if (parseTypedNumber(value(), typed) && std::isfinite(typed)) {
      ModelerApplication* app = &slider->app();
      app->BeginStep();
      slider->value(slider->clamp(slider->round(typed)));
      slider->do_callback();
      app->EndStep();
    }
  }
  hide();
  slider->redraw();
}

}  // namespace

ModelerApplication* ModelerApplication::Instance() {
  if (!gInstance) gInstance = new ModelerApplication();
  return gInstance;
}

void ModelerApplication::Destroy() {
  delete gInstance;
  gInstance = nullptr;
}

ModelerApplication::~ModelerApplication() {
  // The widgets belong to the toolkit's tree and outlive this object; hidden,
  // they call back no more.
  Fl::remove_timeout(RedrawTick, this);
  Fl::remove_timeout(OpenStartupFile, this);
  if (gHooked == this) {
    gHooked = nullptr;
    Fl::remove_handler(ShortcutHandler);
    if (Fl::event_dispatch() == DispatchEvent) Fl::event_dispatch(nullptr);
  }
  if (shell) {
    shell->mainWindow->hide();
    shell->modelWindow->hide();
  }
  delete shell;
  delete[] labels;
  delete[] sliders;
}

void ModelerApplication::Init(ModelFactory factory, const ControlSpec* specs, int count) {
  animating = false;
  controlCount = count;
  this->specs = specs;
  gHooked = this;
  shell = new ModelerShell(*this, *this);
  labels = new Fl_Box*[count];
  sliders = new Fl_Value_Slider*[count];

  const int width = shell->controlsPack->w();
  shell->controlsPack->begin();
  for (int i = 0; i < count; ++i) {
    shell->controlsBrowser->add(specs[i].name);

    Fl_Box* label = new Fl_Box(0, 0, width, 20, specs[i].name);
    label->labelsize(10);
    label->hide();
    label->box(FL_FLAT_BOX);
    labels[i] = label;

    Fl_Value_Slider* slider =
        new ControlSlider(0, 0, width, 20, decimalsForStep(specs[i].step), *this);
    slider->type(FL_HOR_SLIDER);
    slider->bounds(specs[i].minimum, specs[i].maximum);
    slider->step(static_cast<double>(specs[i].step));
    slider->value(specs[i].value);
    slider->hide();
    slider->callback(SliderMoved, this);
    sliders[i] = slider;
  }
  shell->controlsPack->end();
  savedPose = snapshotOf(*this);

  Fl_Window* modelWindow = shell->modelWindow;
  modelWindow->remove(shell->view);
  delete shell->view;
  modelWindow->begin();
  shell->view = factory(0, 0, modelWindow->w(), modelWindow->h(), nullptr);
  shell->view->setControls(this);
  shell->view->setPosingHost(this);
  shell->timeline->refresh();
  modelWindow->resizable(shell->view);
  modelWindow->end();
  // Its inputs are all known now, while the display and windows take long.
  shell->view->drawFirstFrameAhead();
}

int ModelerApplication::Run(int argc, char** argv) {
  if (controlCount == -1) {
    std::fprintf(stderr, "ERROR: ModelerApplication must be initialized before Run()!\n");
    return -1;
  }
  Fl::visual(FL_DOUBLE);
  test_probe::installIfAsked();
  shell->Show(argc, argv);
  Fl::add_handler(ShortcutHandler);
  Fl::event_dispatch(DispatchEvent);
  Fl::add_timeout(0, RedrawTick, this);
  if (!startupFile.empty()) Fl::add_timeout(0, OpenStartupFile, this);
  return Fl::run();
}

double ModelerApplication::ControlValue(int index) const { return sliders[index]->value(); }

void ModelerApplication::SetControlValue(int index, double value) {
  // Fl_Valuator::value stores and repaints only when the value changes.
  sliders[index]->value(value);
}

void ModelerApplication::ShowControl(int index) {
  labels[index]->show();
  sliders[index]->show();
  shell->mainWindow->redraw();
}

void ModelerApplication::HideControl(int index) {
  labels[index]->hide();
  sliders[index]->hide();
  shell->mainWindow->redraw();
}

void ModelerApplication::selectControls(const std::vector<int>& controls) {
  Fl_Browser* list = shell->controlsBrowser;
  list->deselect();
  for (int index : controls)
    if (index >= 0 && index < controlCount) list->select(index + 1);
  // As a click in the list would: the selected lines' sliders show.
  controlsBrowserCallback(list, shell);
}

void ModelerApplication::SliderMoved(Fl_Widget*, void* data) {
  auto* app = static_cast<ModelerApplication*>(data);
  // Live, so that the legs bend as the slider moves.
  if (app->stepDepth > 0) app->HoldFeet();
  if (app->shell && app->shell->view) app->shell->view->redraw();
}

void ModelerApplication::RedrawTick(void* data) {
  auto* app = static_cast<ModelerApplication*>(data);
  if (app->animating && app->shell && app->shell->view) app->shell->view->animationTick();
  if (app->playingKeys) app->PlayTick();
  Fl::add_timeout(kSecondsPerTick, RedrawTick, app);
}

void ModelerApplication::OpenStartupFile(void* data) {
  auto* app = static_cast<ModelerApplication*>(data);
  // After the first frame: the toolkit marks the view valid once it drew.
  if (!app->shell->view->valid()) {
    Fl::repeat_timeout(kSecondsPerTick, OpenStartupFile, app);
    return;
  }
  const std::string path = app->startupFile;
  app->startupFile.clear();
  app->shell->OpenPositionFileNamed(path);
}

int ModelerApplication::DispatchEvent(int event, Fl_Window* window) {
  const int used = Fl::handle_(event, window);
  // Handling may have run a whole dialog, or ended the program's windows.
  ModelerApplication* app = gHooked;
  if (app && app->shell && app->shell->view) app->shell->view->noteEvent(event);
  return used;
}

int ModelerApplication::ShortcutHandler(int event) {
  ModelerApplication* app = gHooked;
  // Only what no window used; nothing behind a modal chooser or alert.
  if (event != FL_SHORTCUT || !app || !app->shell || Fl::modal()) return 0;
  Fl_Menu_Bar* bar = app->shell->menuBar;
  if (const Fl_Menu_Item* item = bar->menu()->test_shortcut()) {
    bar->picked(item);
    return 1;
  }
  if (Fl::test_shortcut(FL_CTRL + 'y')) {
    app->Redo();
    return 1;
  }
  return 0;
}

void ModelerApplication::BeginStep(bool feetMayStay) {
  if (stepDepth++ > 0) return;
  // The step starts from a settled pose.
  if (shell && shell->view) shell->view->applyPendingPoses();
  stepStart = snapshotOf(*this);
  feetPins.clear();
  if (pinFeet && feetMayStay && shell && shell->view)
    feetPins.pin([this](Limb limb) { return shell->view->placerFor(limb); });
}

void ModelerApplication::HoldFeet() {
  if (!feetPins.pinned() || !shell || !shell->view) return;
  if (!movesBody(stepStart, snapshotOf(*this))) return;
  feetPins.hold([this](Limb limb) { return shell->view->placerFor(limb); }, *this);
}

void ModelerApplication::EndStep() {
  if (stepDepth == 0 || --stepDepth > 0) return;
  if (shell && shell->view) shell->view->applyPendingPoses();
  HoldFeet();
  feetPins.clear();
  const PoseSnapshot now = snapshotOf(*this);
  history.record(stepStart, now);
  if (now != stepStart && shell && shell->view) shell->view->redraw();
}

void ModelerApplication::Restore(const PoseHistory::Change& change) {
  if (change.keys) {
    RestoreKeys(change.keyList);
    return;
  }
  restoreSnapshot(change.pose, *this);
  if (shell && shell->view) {
    shell->view->markPosesApplied();
    shell->view->redraw();
  }
}

void ModelerApplication::SetAnimating(bool on) {
  if (on == animating) return;
  animating = on;
  if (on) {
    SetPlayingKeys(false);
    BeginStep(false);
  } else {
    EndStep();
  }
}

void ModelerApplication::StopWalk() {
  if (!animating) return;
  if (shell)
    if (Fl_Menu_Item* item = shell->menuItem(animateCallback)) item->clear();
  SetAnimating(false);
}

bool ModelerApplication::PoseChanged() const { return snapshotOf(*this) != savedPose; }

void ModelerApplication::MarkPoseSaved() { savedPose = snapshotOf(*this); }

bool ModelerApplication::Undo() {
  StopWalk();
  PoseHistory::Change change;
  if (!history.undo(change)) return false;
  Restore(change);
  return true;
}

bool ModelerApplication::Redo() {
  StopWalk();
  PoseHistory::Change change;
  if (!history.redo(change)) return false;
  Restore(change);
  return true;
}

void ModelerApplication::ResetPose() {
  BeginStep(false);
  for (int i = 0; i < controlCount; ++i) SetControlValue(i, specs[i].value);
  // The initial values are a pose of their own, not a jump or hug to apply.
  if (shell && shell->view) shell->view->markPosesApplied();
  EndStep();
}
