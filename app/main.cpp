// Quorin Modeler: shows and poses one articulated cartoon character.

#include "app/modeler_application.h"
#include "common/controls.h"
#include "model/zemmo_model.h"

int main(int, char**) {
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModel, characterControls(), ControlIndexCount);
  const int result = app->Run();
  ModelerApplication::Destroy();
  return result;
}
