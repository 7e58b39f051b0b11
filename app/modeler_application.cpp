#include "app/modeler_application.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <cstdio>

#include "app/modeler_shell.h"
#include "view/modeler_view.h"

namespace {

ModelerApplication* gInstance = nullptr;
constexpr double kTickSeconds = 0.025;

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
  // The widgets belong to the toolkit's tree and outlive this object.
  Fl::remove_timeout(RedrawTick);
  delete shell;
  delete[] labels;
  delete[] sliders;
}

void ModelerApplication::Init(ModelFactory factory, const ControlSpec* specs, int count) {
  animating = false;
  controlCount = count;
  shell = new ModelerShell();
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

    Fl_Value_Slider* slider = new Fl_Value_Slider(0, 0, width, 20);
    slider->type(FL_HOR_SLIDER);
    slider->bounds(specs[i].minimum, specs[i].maximum);
    slider->step(static_cast<double>(specs[i].step));
    slider->value(specs[i].value);
    slider->hide();
    slider->callback(SliderMoved);
    sliders[i] = slider;
  }
  shell->controlsPack->end();

  Fl_Window* modelWindow = shell->modelWindow;
  modelWindow->remove(shell->view);
  delete shell->view;
  modelWindow->begin();
  shell->view = factory(0, 0, modelWindow->w(), modelWindow->h(), nullptr);
  shell->view->setControls(this);
  modelWindow->resizable(shell->view);
  modelWindow->end();
}

int ModelerApplication::Run() {
  if (controlCount == -1) {
    std::fprintf(stderr, "ERROR: ModelerApplication must be initialized before Run()!\n");
    return -1;
  }
  Fl::visual(FL_DOUBLE);
  shell->Show();
  Fl::add_timeout(0, RedrawTick);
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

void ModelerApplication::SliderMoved(Fl_Widget*, void*) {
  ModelerApplication* app = Instance();
  if (app->shell && app->shell->view) app->shell->view->redraw();
}

void ModelerApplication::RedrawTick(void*) {
  ModelerApplication* app = Instance();
  if (app->animating && app->shell && app->shell->view) app->shell->view->animationTick();
  Fl::add_timeout(kTickSeconds, RedrawTick);
}
