// Quorin Modeler: shows and poses one articulated cartoon character.

#include "app/modeler_application.h"
#include "common/controls.h"
#include "model/zemmo_model.h"

namespace {

ModelerView* createModel(int x, int y, int w, int h, const char* label) {
  return new ZemmoModel(x, y, w, h, label);
}

}  // namespace

int main(int, char**) {
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModel, characterControls(), ControlIndexCount);
  const int result = app->Run();
  ModelerApplication::Destroy();
  return result;
}
