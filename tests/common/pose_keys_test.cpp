// Keyed poses: the pose between keys, against values worked out by hand, and
// key edits in the undo history.

#include "common/pose_history.h"
#include "common/pose_keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A key whose every control holds value.
PoseKey key(int milliseconds, double value, KeyEase ease = KeyEase::Linear) {
  PoseKey k;
  k.milliseconds = milliseconds;
  k.ease = ease;
  k.values.fill(value);
  return k;
}

TEST(PoseKeys, PoseBetweenKeysAsWorkedOutByHand) {
  const struct {
    const char* what;
    std::vector<PoseKey> keys;
    int milliseconds;
    double expected;
  } cases[] = {
      {"linear, a quarter", {key(0, 0), key(1000, 10)}, 250, 2.5},
      {"linear, half way", {key(0, 0), key(1000, 10)}, 500, 5},
      {"linear, downwards", {key(200, 8), key(600, 0)}, 300, 6},
      // smoothstep(u) = u * u * (3 - 2u): 0.25 gives 0.15625, 0.75 gives 0.84375
      {"smooth, a quarter", {key(0, 0, KeyEase::Smooth), key(1000, 10)}, 250, 1.5625},
      {"smooth, half way", {key(0, 0, KeyEase::Smooth), key(1000, 10)}, 500, 5},
      {"smooth, three quarters", {key(0, 0, KeyEase::Smooth), key(1000, 10)}, 750, 8.4375},
      // The later key's ease is the next segment's, not this one's
      {"the earlier key says how", {key(0, 0), key(1000, 10, KeyEase::Smooth)}, 250, 2.5},
      // A step holds its pose up to the next key's own time
      {"step, just after it", {key(0, 0, KeyEase::Step), key(1000, 10)}, 1, 0},
      {"step, just before the next", {key(0, 0, KeyEase::Step), key(1000, 10)}, 999, 0},
      {"step, at the next", {key(0, 0, KeyEase::Step), key(1000, 10)}, 1000, 10},
      {"a step only where it leads", {key(0, 0), key(100, 10, KeyEase::Step), key(300, 0)}, 50, 5},
      {"step, second segment", {key(0, 0), key(100, 10, KeyEase::Step), key(300, 0)}, 299, 10},
      {"linear, just before the next", {key(0, 0), key(1024, 1024)}, 1023, 1023},
      {"before the first key it holds", {key(500, 3), key(1000, 10)}, 100, 3},
      {"after the last key it holds", {key(0, 0), key(1000, 10)}, 5000, 10},
      {"one key holds everywhere", {key(400, 7)}, 0, 7},
      {"one key at its own time", {key(400, 7)}, 400, 7},
      {"three keys, second segment", {key(0, 0), key(100, 10), key(300, 0)}, 250, 2.5},
      // Exactly the key's value at its time, even where a + (b - a) * 1
      // would round: 0.1 + (0.3 - 0.1) is 0.30000000000000004
      {"at a middle key exactly", {key(0, 0.1), key(100, 0.3), key(200, 1)}, 100, 0.3},
      {"at the last key exactly", {key(0, 0.1), key(100, 0.3)}, 100, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PoseKeys keys;
    ASSERT_TRUE(keys.assign(c.keys));
    const PoseSnapshot pose = keys.poseAt(c.milliseconds);
    for (double v : pose) EXPECT_EQ(v, c.expected);
  }
}

TEST(PoseKeys, KeysAtEqualTimesOrOutOfOrderOrRangeAreRefused) {
  PoseKeys keys;
  ASSERT_TRUE(keys.assign({key(0, 1), key(1000, 2)}));
  const std::vector<std::vector<PoseKey>> refused = {
      {key(500, 1), key(500, 2)},
      {key(600, 1), key(500, 2)},
      {key(-1, 1)},
      {key(kMaxKeyMilliseconds + 1, 1)},
  };
  for (const auto& list : refused) {
    EXPECT_FALSE(keys.assign(list));
    EXPECT_EQ(keys.size(), 2u) << "unchanged";
  }
  // A move onto another key is refused too; put replaces the key at its time.
  EXPECT_FALSE(keys.move(0, 1000));
  EXPECT_FALSE(keys.move(250, 300)) << "no key there";
  ASSERT_TRUE(keys.put(key(1000, 5)));
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.poseAt(1000)[3], 5);
  ASSERT_TRUE(keys.move(0, 2000));
  EXPECT_EQ(keys.keys().front().milliseconds, 1000);
  EXPECT_EQ(keys.poseAt(2000)[0], 1) << "the key took its pose along";
  EXPECT_TRUE(keys.remove(1000));
  EXPECT_FALSE(keys.remove(1000));
}

TEST(PoseKeys, TheLastTickShowsTheLastKey) {
  const struct {
    int lastKey, lastTick;
  } cases[] = {{0, 0}, {25, 1}, {1000, 40}, {1001, 41}, {10000, 400}};
  for (const auto& c : cases) {
    PoseKeys keys;
    ASSERT_TRUE(keys.assign({key(c.lastKey, 1)}));
    EXPECT_EQ(keys.lastTick(), c.lastTick) << c.lastKey;
  }
  EXPECT_EQ(PoseKeys().lastTick(), 0);
}

TEST(PoseHistory, KeyStepsUndoTheKeysAndLeaveThePose) {
  PoseHistory h;
  PoseSnapshot a{}, b{};
  b[0] = 1;
  auto one = std::make_shared<PoseKeys>();
  one->put(key(0, 1));
  h.recordKeys(nullptr, one);
  h.recordKeys(one, std::make_shared<PoseKeys>(*one));  // the same keys: no step
  h.recordKeys(nullptr, std::make_shared<PoseKeys>());  // none to none: no step
  h.record(a, b);
  EXPECT_EQ(h.undoCount(), 2u);

  PoseHistory::Change change;
  ASSERT_TRUE(h.undo(change));
  EXPECT_FALSE(change.keys);
  EXPECT_EQ(change.pose, a);
  ASSERT_TRUE(h.undo(change));
  EXPECT_TRUE(change.keys);
  EXPECT_EQ(change.keyList, nullptr);
  ASSERT_TRUE(h.redo(change));
  EXPECT_TRUE(change.keys);
  ASSERT_NE(change.keyList, nullptr);
  EXPECT_EQ(*change.keyList, *one);
}

}  // namespace

namespace {

std::shared_ptr<const PoseKeys> manyKeys(int count) {
  std::vector<PoseKey> list;
  for (int i = 0; i < count; ++i) list.push_back(key(i * 25, i));
  auto keys = std::make_shared<PoseKeys>();
  EXPECT_TRUE(keys->assign(std::move(list)));
  return keys;
}

// Each edit as the application makes it: a changed copy of the keys.
TEST(PoseHistory, KeyStepsHoldWhatChangedAndUndoToEveryListExactly) {
  PoseHistory h;
  std::vector<std::shared_ptr<const PoseKeys>> lists{manyKeys(2000)};
  h.recordKeys(nullptr, lists.back());
  const auto edit = [&](auto change) {
    auto next = std::make_shared<PoseKeys>(*lists.back());
    change(*next);
    h.recordKeys(lists.back(), next);
    lists.push_back(next);
  };
  edit([](PoseKeys& k) { k.put(key(12, 7)); });                   // add between two
  edit([](PoseKeys& k) { k.put(key(25, 9, KeyEase::Smooth)); });  // replace
  edit([](PoseKeys& k) { k.move(12, 1000000); });
  edit([](PoseKeys& k) { k.setEase(500, KeyEase::Smooth); });
  edit([](PoseKeys& k) { k.remove(0); });
  edit([](PoseKeys& k) { k.assign({key(3, 1), key(4, 2)}); });  // another file opened
  EXPECT_GT(h.bytes(), 2000 * sizeof(PoseKey)) << "the first step holds the whole list";
  for (int i = 0; i < 300; ++i)  // 300 clicks on Smooth
    edit([i](PoseKeys& k) { k.setEase(4, i % 2 ? KeyEase::Linear : KeyEase::Smooth); });
  // The steps of whole lists have fallen away at the capacity.
  EXPECT_LT(h.bytes(), 256 * 1024u) << "a click costs the key, not the list";
  EXPECT_EQ(h.undoCount(), 256u);

  // Back through the newest 256 lists and forward again
  PoseHistory::Change change;
  for (std::size_t i = lists.size() - 1; h.undo(change); --i) {
    ASSERT_TRUE(change.keys);
    ASSERT_NE(change.keyList, nullptr);
    ASSERT_EQ(*change.keyList, *lists[i - 1]) << i;
  }
  for (std::size_t i = lists.size() - 256; h.redo(change); ++i)
    ASSERT_EQ(*change.keyList, *lists[i]) << i;
}

// Whole lists replaced again and again: the oldest steps fall away at the
// bound, the newest stays, even alone beyond it.
TEST(PoseHistory, KeyStepsFallAwayPastTheByteBound) {
  PoseHistory h(256, 200 * 1024);
  std::shared_ptr<const PoseKeys> last;
  for (int i = 0; i < 20; ++i) {
    auto next = std::make_shared<PoseKeys>(*manyKeys(300));
    next->setEase(0, i % 2 ? KeyEase::Smooth : KeyEase::Linear);
    std::vector<PoseKey> shifted = next->keys();
    for (PoseKey& k : shifted) k.values[1] = i;
    ASSERT_TRUE(next->assign(shifted));
    h.recordKeys(last, next);
    last = next;
    EXPECT_LE(h.bytes(), 200 * 1024u);
  }
  EXPECT_GE(h.undoCount(), 1u);
  EXPECT_LT(h.undoCount(), 20u);
  PoseHistory tiny(256, 1);
  tiny.recordKeys(nullptr, manyKeys(10));
  tiny.recordKeys(manyKeys(10), manyKeys(20));
  EXPECT_EQ(tiny.undoCount(), 1u);
  PoseHistory::Change change;
  ASSERT_TRUE(tiny.undo(change));
  EXPECT_EQ(*change.keyList, *manyKeys(10));
}

TEST(PoseKeys, HoldAtMostTheirBound) {
  PoseKeys keys;
  std::vector<PoseKey> full;
  for (std::size_t i = 0; i <= kMaxKeys; ++i) full.push_back(key(static_cast<int>(i) * 25, 0));
  EXPECT_FALSE(keys.assign(full));
  full.pop_back();
  ASSERT_TRUE(keys.assign(full));
  EXPECT_FALSE(keys.put(key(kMaxKeyMilliseconds, 1))) << "a new key past the bound";
  EXPECT_TRUE(keys.put(key(25, 1))) << "a key replaced";
  EXPECT_TRUE(keys.move(0, kMaxKeyMilliseconds));
  EXPECT_EQ(keys.size(), kMaxKeys);
}

}  // namespace
