#pragma once

#include "common/controls.h"

class Fl_Box;
class Fl_Value_Slider;
class Fl_Widget;
class ModelerShell;
class ModelerView;

// Creates the model view (x, y, width, height, label); the caller owns it.
using ModelFactory = ModelerView* (*)(int x, int y, int w, int h, const char* label);

// The process-wide application: owns the shell and the control widgets,
// runs the event loop and the redraw timer. Control values live only in the
// sliders.
class ModelerApplication : public ControlValues {
 public:
  static ModelerApplication* Instance();
  // Destroys the singleton (the entry point does so after Run).
  static void Destroy();

  // specs must outlive the application: the label boxes show the names in place.
  void Init(ModelFactory factory, const ControlSpec* specs, int count);
  int Run();

  double ControlValue(int index) const;
  // Not clamped, not snapped, no callback, no view redraw.
  void SetControlValue(int index, double value);
  int ControlCount() const { return controlCount; }
  void ShowControl(int index);
  void HideControl(int index);
  void SetAnimating(bool on) { animating = on; }
  bool IsAnimating() const { return animating; }

  ModelerShell* Shell() const { return shell; }

  static void SliderMoved(Fl_Widget* widget, void* data);
  static void RedrawTick(void* data);

  // ControlValues
  int count() const override { return controlCount; }
  double get(int index) const override { return ControlValue(index); }
  void set(int index, double value) override { SetControlValue(index, value); }

  ~ModelerApplication() override;

 private:
  ModelerApplication() = default;

  ModelerShell* shell = nullptr;
  int controlCount = -1;
  Fl_Box** labels = nullptr;
  Fl_Value_Slider** sliders = nullptr;
  bool animating = false;
};
