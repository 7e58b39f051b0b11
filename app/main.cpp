// Quorin Modeler: shows and poses one articulated cartoon character.
// `quorin-modeler [FILE.pos]` opens the position file once the first frame
// is on screen.

#include <csignal>

#include "app/modeler_application.h"
#include "common/controls.h"
#include "model/zemmo_model.h"

int main(int argc, char** argv) {
  // Past the file size limit a write then fails with EFBIG, which the save
  // reports, instead of the signal ending the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModelSculptingAhead, characterControls(), ControlIndexCount);
  if (argc > 1) app->OpenAtStart(argv[1]);
  const int result = app->Run();
  ModelerApplication::Destroy();
  return result;
}
