/*
 * Asks whether to save changed work before quitting or opening another animation would lose it,
 * and carries out the answer. True tells the caller to go on: nothing had changed, the saves
 * succeeded or the changes were discarded.
 */
#include "app/unsaved_work.h"

#include <FL/fl_ask.H>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"

std::string unsavedQuestion(bool pose, bool keys, UnsavedMoment moment) {
  if (moment == UnsavedMoment::OpeningAnimation)
    return "The animation has changed since it was last opened or saved.\n"
           "Save it before opening another?";
  if (pose && keys)
    return "The pose and the animation have changed since they were last opened or saved.\n"
           "Save both before quitting?";
  return std::string(keys ? "The animation" : "The pose") +
         " has changed since it was last opened or saved.\nSave it before quitting?";
}

bool ModelerShell::SettleUnsaved(UnsavedMoment moment) {
  const ModelerApplication* app = &application;
  // Opening an animation leaves the pose out, so a changed pose alone raises no question then.
  const bool pose = moment == UnsavedMoment::Quitting && app->PoseChanged();
  const bool keys = app->KeysChanged();
  if (!pose && !keys) return true;
  // Escape and the close box answer the rightmost button, Return the middle.
  switch (fl_choice("%s", "Cancel", "Save", "&Discard",
                    unsavedQuestion(pose, keys, moment).c_str())) {
    case 1:
      // Each through its own chooser; one cancelled or failed stops here.
      return (!pose || SavePose()) && (!keys || SaveKeys());
    case 2:
      return true;
    // Cancel is button 0 and lands here.
    default:
      return false;
  }
}
