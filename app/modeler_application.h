#pragma once

#include <string>
#include <vector>

#include "app/timeline_host.h"
#include "common/controls.h"
#include "common/pose_history.h"
#include "common/pose_keys.h"
#include "model/feet_pins.h"
#include "view/pose_gesture.h"

class Fl_Box;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;
class ModelerShell;
class ModelerView;

// Creates the model view (x, y, width, height, label); the caller owns it.
using ModelFactory = ModelerView* (*)(int x, int y, int w, int h, const char* label);

// The application: owns the shell and the control widgets, runs the event
// loop and the redraw timer. Control values live only in the sliders. The
// entry point's is the process-wide Instance(); everything else is handed
// the application it works for, and a test makes its own.
class ModelerApplication : public ControlValues, public PosingHost, public TimelineHost {
 public:
  ModelerApplication() = default;
  ModelerApplication(const ModelerApplication&) = delete;
  ModelerApplication& operator=(const ModelerApplication&) = delete;
  static ModelerApplication* Instance();
  // Destroys the singleton (the entry point does so after Run).
  static void Destroy();

  // specs must outlive the application: the label boxes show the names in place.
  void Init(ModelFactory factory, const ControlSpec* specs, int count);
  // argv's toolkit options (parseModelerArguments) apply to the main window.
  int Run(int argc = 0, char** argv = nullptr);

  double ControlValue(int index) const;
  // Not clamped, not snapped, no callback, no view redraw.
  void SetControlValue(int index, double value);
  int ControlCount() const { return controlCount; }
  void ShowControl(int index);
  void HideControl(int index);
  // The walk; it stops Play Keys. The walk from on to off is one undo step.
  void SetAnimating(bool on);
  bool IsAnimating() const { return animating; }

  ModelerShell* Shell() const { return shell; }

  // Undo steps. BeginStep notes the pose; EndStep applies the poses the
  // change calls for (a jump, a hug) and records one step from the noted
  // pose to the pose now. Steps nest: only the outermost pair records.
  // With Pin Feet on, a step that moves the body (movesBody) re-solves the
  // legs to keep the shoes where they were at its start, unless the
  // outermost BeginStep says the step's pose is to be taken as it is.
  void BeginStep(bool feetMayStay = true);
  void EndStep();
  // Back to the pose before the last step, or forward again; the restored
  // values count as posed. A walk in progress ends first (and its menu mark
  // with it), so that it is the step undone. False when there is nothing to
  // undo or redo.
  bool Undo();
  bool Redo();
  // Edit / Pin Feet.
  void SetPinFeet(bool on) { pinFeet = on; }
  bool IsPinFeet() const { return pinFeet; }
  // Every control to its initial value, as one step.
  void ResetPose();
  // Left and right swapped (model/mirror_pose.h), as one step (app/pose_commands.cpp).
  void MirrorPose();
  // The clipboard holds the pose as a position file's text. Pasting applies
  // the controls of such a text (not its camera) as one step; other text is
  // refused with an alert and changes nothing (false). In a text box with
  // the keyboard, copy and paste are the box's own.
  void CopyPose();
  void PastePose();
  bool PastePoseText(const std::string& text);
  const PoseHistory& History() const { return history; }
  // Whether the pose differs from the one last opened or saved (at start,
  // the start-up pose).
  bool PoseChanged() const;
  void MarkPoseSaved();
  // Whether the keys differ from those last opened or saved (at start,
  // none).
  bool KeysChanged() const;
  void MarkKeysSaved();

  // Keyed poses (app/key_commands.cpp). The current time is whole
  // milliseconds; adding, deleting, moving, easing and opening keys are one
  // undo step each.
  const PoseKeys& Keys() const;
  int KeyTime() const { return keyTime; }
  // Sets the current time (clamped to 0 .. kMaxKeyMilliseconds); with keys
  // the figure takes their pose at that time.
  void SetKeyTime(int milliseconds);
  // A key of the current pose at the current time, replacing one there
  // (whose ease it keeps). False, nothing changed, when a new key would pass
  // kMaxKeys.
  bool AddKey();
  // The key at the current time; false when there is none.
  bool DeleteKey();
  // The key at from to the time to, which becomes the current time; false
  // when there is no key at from or another key at to.
  bool MoveKey(int from, int to);
  // The ease of the key at the current time; false when there is none.
  bool SetKeyEase(KeyEase ease);
  // Replaces every key (an opened file), then goes to time 0.
  void ReplaceKeys(const PoseKeys& replacement);
  // Play Keys: every timer tick moves the current time one tick on, back
  // to 0 after the last tick. Stops the walk. False, not playing, when
  // there is no key.
  bool SetPlayingKeys(bool on);
  bool IsPlayingKeys() const { return playingKeys; }
  // Key Camera: while on, Add Key keeps the camera as well as the pose.
  void SetKeyingCamera(bool on) { keyingCamera = on; }
  bool IsKeyingCamera() const { return keyingCamera; }
  // The timer's step while playing.
  void PlayTick();

  // A position file to open once the first frame is on screen (Run).
  void OpenAtStart(const std::string& path) { startupFile = path; }

  // data is the application.
  static void SliderMoved(Fl_Widget* widget, void* data);
  static void RedrawTick(void* data);
  // The toolkit's event hooks, which serve the application last initialised.
  // Menu shortcuts from any window of the program, and ctrl+y for Redo.
  static int ShortcutHandler(int event);
  // Every event of every window: handled, then shown to the view, whose
  // ctrl highlight follows the keyboard and the dialogs wherever they are.
  static int DispatchEvent(int event, Fl_Window* window);

  // ControlValues
  int count() const override { return controlCount; }
  double get(int index) const override { return ControlValue(index); }
  void set(int index, double value) override { SetControlValue(index, value); }

  // PosingHost: the view's clicks select lines of the Controls list; a
  // ctrl-drag is one undo step.
  const ControlSpec* controlSpecs() const override { return specs; }
  void selectControls(const std::vector<int>& controls) override;
  void beginPoseStep() override { BeginStep(); }
  void endPoseStep() override { EndStep(); }

  // TimelineHost: the strip under the sliders shows and sets the keys.
  const PoseKeys& timelineKeys() const override { return Keys(); }
  int timelineTime() const override { return KeyTime(); }
  void setTimelineTime(int milliseconds) override { SetKeyTime(milliseconds); }
  bool setTimelineEase(KeyEase ease) override { return SetKeyEase(ease); }
  bool moveTimelineKey(int from, int to) override { return MoveKey(from, to); }
  bool deleteTimelineKey() override { return DeleteKey(); }
  bool timelinePlaying() const override { return IsPlayingKeys(); }
  void setTimelinePlaying(bool on) override { SetPlayingKeys(on); }

  // The windows are hidden; their widgets outlive the application.
  ~ModelerApplication() override;

 private:
  ModelerShell* shell = nullptr;
  int controlCount = -1;
  Fl_Box** labels = nullptr;
  Fl_Value_Slider** sliders = nullptr;
  bool animating = false;

  const ControlSpec* specs = nullptr;
  PoseHistory history;
  PoseSnapshot stepStart{};
  PoseSnapshot savedPose{};
  int stepDepth = 0;
  bool pinFeet = false;
  FeetPins feetPins;  // pinned: this step keeps the shoes
  // Re-solves the legs when the step so far moved the body.
  void HoldFeet();
  std::string startupFile;
  static void OpenStartupFile(void* data);
  // Ends the walk and clears its menu mark.
  void StopWalk();
  void Restore(const PoseHistory::Change& change);
  void RestoreKeys(const SharedKeys& restored);
  void ChangeKeys(const PoseKeys& changed);
  void RedrawGhosts();  // after the keys changed, when onion skin is on
  SharedKeys keys;  // null: none
  SharedKeys savedKeys;
  int keyTime = 0;
  bool playingKeys = false;
  bool keyingCamera = false;
};
