// The application's keyed poses: the current time, key edits as undo steps,
// and playing them on the timer.

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <algorithm>
#include <memory>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/timeline_strip.h"
#include "files/pose_open.h"
#include "view/modeler_view.h"

namespace {

// Sets the mark of the toggle item whose callback is callback.
void markToggle(ModelerShell* shell, Fl_Callback* callback, bool on) {
  // Without a shell there is no menu to mark, and the application's own state still holds.
  if (!shell) return;
  Fl_Menu_Item* item = shell->menuItem(callback);
  if (!item) return;
  if (on)
    item->set();
  else
    item->clear();
}

}  // namespace

// No keys at all may be a null pointer, read here as an empty set. The reference is good only
// until keys is next replaced.
const PoseKeys& ModelerApplication::Keys() const {
  static const PoseKeys none;
  return keys ? *keys : none;
}

bool ModelerApplication::KeysChanged() const {
  static const PoseKeys none;
  // Equal pointers settle it without a comparison. Otherwise contents decide: an empty set against
  // a null savedKeys is no change.
  return keys != savedKeys && Keys() != (savedKeys ? *savedKeys : none);
}

// Sharing the pointer is enough, because edits put a new set in place and leave the old one
// untouched.
void ModelerApplication::MarkKeysSaved() { savedKeys = keys; }

void ModelerApplication::SetKeyTime(int milliseconds) {
  keyTime = std::clamp(milliseconds, 0, kMaxKeyMilliseconds);
  // With no keys only the time moves, and the pose stays as the user left it.
  if (!Keys().empty() && shell && shell->view) {
    applyKeys(Keys(), keyTime, *shell->view, *this);
    shell->view->redraw();
  }
  if (shell && shell->timeline) shell->timeline->refresh();
}

void ModelerApplication::ChangeKeys(const PoseKeys& changed) {
  const SharedKeys next = std::make_shared<const PoseKeys>(changed);
  // Recorded while keys still holds the old set, since the step needs both sides.
  history.recordKeys(keys, next);
  keys = next;
  if (shell && shell->timeline) shell->timeline->refresh();
  RedrawGhosts();
}

// Records no step, unlike ChangeKeys. Playing stops if the restored set is empty.
void ModelerApplication::RestoreKeys(const SharedKeys& restored) {
  keys = restored;
  if (Keys().empty()) SetPlayingKeys(false);
  if (shell && shell->timeline) shell->timeline->refresh();
  RedrawGhosts();
}

void ModelerApplication::RedrawGhosts() {
  // The pose may stay while its neighbours change.
  if (shell && shell->view && shell->view->onionSkin) shell->view->redraw();
}

bool ModelerApplication::AddKey() {
  // The key holds the pose as drawn: a pending jump or hug first.
  if (shell && shell->view) shell->view->applyPendingPoses();
  PoseKey key;
  key.milliseconds = keyTime;
  key.values = snapshotOf(*this);
  if (const PoseKey* old = Keys().at(keyTime)) {
    // Posing again keeps how the key eases and any camera it holds.
    key.ease = old->ease;
    key.hasCamera = old->hasCamera;
    key.camera = old->camera;
  }
  // Comes after the old key's camera is copied, so that the view's camera wins while cameras are
  // being keyed.
  if (keyingCamera && shell && shell->view) {
    key.hasCamera = true;
    key.camera = keyCameraOf(*shell->view->camera);
  }
  PoseKeys changed = Keys();
  // A refused edit touches only the copy, so neither the keys nor the history change.
  if (!changed.put(key)) return false;
  ChangeKeys(changed);
  return true;
}

bool ModelerApplication::DeleteKey() {
  PoseKeys changed = Keys();
  if (!changed.remove(keyTime)) return false;
  ChangeKeys(changed);
  return true;
}

bool ModelerApplication::MoveKey(int from, int to) {
  PoseKeys changed = Keys();
  if (!changed.move(from, to)) return false;
  ChangeKeys(changed);
  // The current time follows the moved key, once the new keys are in place to be applied.
  SetKeyTime(to);
  return true;
}

bool ModelerApplication::SetKeyEase(KeyEase ease) {
  PoseKeys changed = Keys();
  if (!changed.setEase(keyTime, ease)) return false;
  ChangeKeys(changed);
  return true;
}

void ModelerApplication::ReplaceKeys(const PoseKeys& replacement) {
  ChangeKeys(replacement);
  SetKeyTime(0);
}

bool ModelerApplication::SetPlayingKeys(bool on) {
  playingKeys = on && !Keys().empty();
  if (playingKeys) StopWalk();
  // A click has already flipped the item, so the mark is set from the outcome: with no keys it is
  // cleared again.
  markToggle(shell, playKeysCallback, playingKeys);
  return playingKeys;
}

void ModelerApplication::PlayTick() {
  // The division drops a part tick. If the last tick is 10, tick 9 leads to 10, and 10 leads to
  // 11, which wraps to 0.
  const int next = keyTime / kMillisecondsPerTick + 1;
  SetKeyTime((next > Keys().lastTick() ? 0 : next) * kMillisecondsPerTick);
}
