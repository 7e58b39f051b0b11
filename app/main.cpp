// Quorin Modeler: shows and poses one articulated cartoon character.
// `quorin-modeler [FILE.pos]` opens the position file once the first frame
// is on screen; --help tells the rest.

#include <csignal>
#include <cstdio>

#include "app/modeler_application.h"
#include "app/modeler_arguments.h"
#include "common/controls.h"
#include "model/zemmo_model.h"

int main(int argc, char** argv) {
  // Nothing here needs a display: help, version and a bad command line end
  // before any window exists.
  ModelerArguments arguments;
  std::string error;
  if (!parseModelerArguments(argc, argv, arguments, error)) {
    std::fprintf(stderr, "quorin-modeler: %s\n", error.c_str());
    return kModelerUsageExitStatus;
  }
  if (arguments.help) {
    std::fputs(modelerUsage().c_str(), stdout);
    return 0;
  }
  if (arguments.version) {
    std::fputs(modelerVersion(), stdout);
    return 0;
  }

  // Past the file size limit a write then fails with EFBIG, which the save
  // reports, instead of the signal ending the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  ModelerApplication* app = ModelerApplication::Instance();
  app->Init(createModelSculptingAhead, characterControls(), ControlIndexCount);
  if (!arguments.positionFile.empty()) app->OpenAtStart(arguments.positionFile);
  const int result = app->Run(argc, argv);
  ModelerApplication::Destroy();
  return result;
}
