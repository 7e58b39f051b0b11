#pragma once

#include <string>
#include <vector>

#include "common/controls.h"
#include "common/pose_history.h"
#include "common/pose_keys.h"
#include "view/pose_gesture.h"

class Fl_Box;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;
class ModelerShell;
class ModelerView;

// Creates the model view (x, y, width, height, label); the caller owns it.
using ModelFactory = ModelerView* (*)(int x, int y, int w, int h, const char* label);

// The process-wide application: owns the shell and the control widgets,
// runs the event loop and the redraw timer. Control values live only in the
// sliders.
class ModelerApplication : public ControlValues, public PosingHost {
 public:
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
  void BeginStep();
  void EndStep();
  // Back to the pose before the last step, or forward again; the restored
  // values count as posed. A walk in progress ends first (and its menu mark
  // with it), so that it is the step undone. False when there is nothing to
  // undo or redo.
  bool Undo();
  bool Redo();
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
  // The timer's step while playing.
  void PlayTick();

  // A position file to open once the first frame is on screen (Run).
  void OpenAtStart(const std::string& path) { startupFile = path; }

  static void SliderMoved(Fl_Widget* widget, void* data);
  static void RedrawTick(void* data);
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

  ~ModelerApplication() override;

 private:
  ModelerApplication() = default;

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
};
