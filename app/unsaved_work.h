#pragma once

#include <string>

// What a person is about to do that would lose what changed since it was
// last opened or saved.
enum class UnsavedMoment { Quitting, OpeningAnimation };

// The question asked first, naming what changed: the pose, the animation
// (its keys) or both. Opening an animation loses only the keys.
std::string unsavedQuestion(bool pose, bool keys, UnsavedMoment moment);
