/*
 * Picks the keys on either side of a time as ghosts, relying on the key list being in time order.
 */
#include "common/onion_skin.h"

std::vector<GhostPose> onionSkinPoses(const PoseKeys& keys, int milliseconds,
                                      const PoseSnapshot& shown) {
  std::vector<GhostPose> ghosts;
  const std::vector<PoseKey>& all = keys.keys();
  const std::size_t from = keys.firstFrom(milliseconds);
  const auto add = [&](const PoseKey& key, bool after) {
    if (key.values != shown) ghosts.push_back({key.values, after});
  };
  if (from > 0) add(all[from - 1], false);
  std::size_t next = from;
  // A key at exactly this time is stepped over, so the ghost comes from the one after it.
  if (next < all.size() && all[next].milliseconds == milliseconds) ++next;
  if (next < all.size()) add(all[next], true);
  return ghosts;
}
