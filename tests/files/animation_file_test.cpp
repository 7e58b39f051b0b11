// Animation files without a window: the writer's bytes, the round trip, and
// one table of files the reader refuses, each with its line.

#include "files/animation_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/position_reader.h"
#include "tests/support/comma_locale.h"
#include "tests/support/scratch.h"

namespace {

// A key's lines, one for each control, whose control i holds base + i.
std::string controlLines(int base) {
  // std::to_string on integers never writes a decimal sign, and the ".000000" is a literal, so
  // this expected text stays the same under every locale. With base 100 the line for control 16 is
  // "16 116.000000".
  std::string text;
  for (int i = 0; i < ControlIndexCount; ++i)
    text += std::to_string(i) + " " + std::to_string(base + i) + ".000000\n";
  return text;
}

// Two keys: 0.5 s smooth, 1.25 s linear.
const std::string kGood = "QUORIN-ANIMATION 1\nkey 0.500 smooth\n" + controlLines(0) +
                          "key 1.250 linear\n" + controlLines(100);

PoseKeys someKeys() {
  PoseKeys keys;
  PoseKey a;
  a.milliseconds = 0;
  a.ease = KeyEase::Smooth;
  // Mixes values at both limits, a negative zero and numbers with a digit beyond the sixth
  // decimal, such as 5e-7 and 2.0000005. Controls past these nine start at zero.
  a.values = {-3.5, 1234567.8912345 / 10, 5e-7, 0.0000015, -0.0, 1e6, 2.0000005, -1e6, 0.1};
  PoseKey step = a;
  step.milliseconds = 1500;
  step.ease = KeyEase::Step;
  PoseKey b;
  b.milliseconds = 999999999;
  b.values.fill(0.25);
  // The three times rise strictly (0, 1500, 999999999 ms), as the file format demands.
  EXPECT_TRUE(keys.assign({a, step, b}));
  return keys;
}

TEST(AnimationFile, WriterBytesAndRoundTrip) {
  PoseKeys keys;
  ASSERT_TRUE(parseAnimationFile(kGood, keys));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.keys()[0].milliseconds, 500);
  EXPECT_EQ(keys.keys()[0].ease, KeyEase::Smooth);
  // Control 16 is the last one, so 100 + 16 here shows that the second key was read to its end.
  EXPECT_EQ(keys.keys()[1].values[16], 116);
  // Byte equality works because kGood is already in the writer's own form: three decimals for
  // times, six for values, one line per control.
  EXPECT_EQ(formatAnimationFile(keys), kGood);

  // What the writer writes reads back to the same keys and the same bytes,
  // whatever the decimals it had to cut.
  const std::string text = formatAnimationFile(someKeys());
  // 1500 ms must come out as seconds with all three decimals, and 999999999 ms must keep its last
  // millisecond.
  EXPECT_NE(text.find("\nkey 1.500 step\n"), std::string::npos);
  EXPECT_NE(text.find("\nkey 999999.999 linear\n"), std::string::npos);
  PoseKeys read;
  ASSERT_TRUE(parseAnimationFile(text, read));
  // Compares texts rather than keys: the values in someKeys() lose digits when written, so only
  // what was read back can be expected to reproduce the text exactly.
  EXPECT_EQ(formatAnimationFile(read), text);

  // Through a file, safe-saved.
  scratch::Dir dir;
  ASSERT_TRUE(saveAnimationFile(dir.file("a.anim"), read));
  EXPECT_EQ(scratch::readFile(dir.file("a.anim")), text);
  PoseKeys reopened;
  std::string reason;
  ASSERT_TRUE(readAnimationFile(dir.file("a.anim"), reopened, reason)) << reason;
  // Exact equality is fair here, since both sides were parsed from the same text and no digits are
  // left to lose.
  EXPECT_EQ(reopened, read);
  // The saved file must be the only entry, so a temporary file left behind by the save would fail
  // this.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.anim"});
}

TEST(AnimationFile, LenientOnlyWhereNothingIsLost) {
  // Each case departs from the writer's form yet must still parse, with the expected number of
  // keys. In the last one 0.0004 s rounds to 0 ms and 1e-3 s to 1 ms, so the two keys stay
  // distinct and in order.
  const struct {
    const char* what;
    std::string text;
    std::size_t keys;
  } cases[] = {
      {"no keys", "QUORIN-ANIMATION 1\n", 0},
      {"no final line end", kGood.substr(0, kGood.size() - 1), 2},
      {"blank lines and CRLF", "\nQUORIN-ANIMATION 1\r\n\r\nkey 0 linear\r\n" + controlLines(0), 1},
      {"a byte-order mark", "\xEF\xBB\xBF" + kGood, 2},
      {"a time rounds to the millisecond", "QUORIN-ANIMATION 1\nkey 0.0004 linear\n" +
                                               controlLines(0) + "key 1e-3 smooth\n" +
                                               controlLines(0), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PoseKeys keys;
    std::string error;
    ASSERT_TRUE(parseAnimationFile(c.text, keys, &error)) << error;
    EXPECT_EQ(keys.size(), c.keys);
  }
}

TEST(AnimationFile, MalformedFilesAreRefusedWithTheirLine) {
  const std::string header = "QUORIN-ANIMATION 1\n";
  const std::string key0 = "key 0.000 linear\n" + controlLines(0);
  const std::string rule =
      "; an animation file's numbers must be finite and lie between -1000000 and 1000000";
  // The line after a whole first key, and a control line past the last.
  const std::string afterKey = "line " + std::to_string(ControlIndexCount + 3) + ": ";
  // Indices run from 0, so the count itself is the first index that is out of range.
  const std::string beyond = std::to_string(ControlIndexCount) + " 1.000000";
  // A key's line with control 3 replaced.
  const auto withControl3 = [&](const std::string& line) {
    std::string lines = controlLines(0);
    const std::size_t at = lines.find("3 3.000000\n");
    return header + "key 0.000 linear\n" + lines.replace(at, 11, line + "\n");
  };
  // Error texts are compared whole, line number included. Cases built on afterKey fail on the line
  // following one complete key: header, key line, then every control. The substr(0, 30) case keeps
  // two control lines of 11 bytes and "2 2.0000", so control 2 still reads and control 3 is the
  // one missing.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1: not an animation file: it does not start with QUORIN-ANIMATION 1"},
      {"0.2 3.14 -20 0 0 0 0\n0 1\n",
       "line 1: not an animation file: it does not start with QUORIN-ANIMATION 1"},
      {"QUORIN-ANIMATION 2\n" + key0, "line 1: version '2' is not one this program reads"},
      {header + "0 1.000000\n", "line 2: expected 'key SECONDS linear|smooth|step', not '0 1.000000'"},
      {header + "key 0.000 fast\n" + controlLines(0),
       "line 2: unknown mode 'fast' (linear, smooth or step)"},
      {header + "key 0.000\n" + controlLines(0),
       "line 2: a key line is 'key SECONDS linear', 'key SECONDS smooth' or 'key SECONDS step', "
       "not 'key 0.000'"},
      {header + "key -1 linear\n" + controlLines(0),
       "line 2: a key's time is '-1'; it must be a number of seconds from 0 to 1000000"},
      {header + "key nan linear\n" + controlLines(0),
       "line 2: a key's time is 'nan'; it must be a number of seconds from 0 to 1000000"},
      {header + "key 1e7 linear\n" + controlLines(0),
       "line 2: a key's time is '1e7'; it must be a number of seconds from 0 to 1000000"},
      {header + "key 0,5 linear\n" + controlLines(0),
       "line 2: a key's time is '0,5'; it must be a number of seconds from 0 to 1000000"},
      {header + "key 1.000 linear\n" + controlLines(0) + key0,
       afterKey + "the key at 0.000 s comes after the key at 1.000 s; keys go in time order"},
      {header + key0 + key0, afterKey + "a second key at 0.000 s"},
      {withControl3(""), "line 7: expected the line of control 3 of the key at 0.000 s, not '4 4.000000'"},
      {withControl3("5 3.000000"),
       "line 6: expected the line of control 3 of the key at 0.000 s, not '5 3.000000'"},
      {header + "key 0.000 linear\n0 0.000000\nkey 1.000 linear\n" + controlLines(0),
       "line 4: the key at 0.000 s has no line for control 1"},
      {header + "key 0.000 linear\n" + controlLines(0).substr(0, 30),
       "line 6: the file ends before control 3 of the key at 0.000 s"},
      {header + key0 + beyond + "\n",
       afterKey + "the key at 0.000 s has all its controls already, then '" + beyond + "'"},
      {withControl3("3 1e20"), "line 6: the value of control 3 is '1e20'" + rule},
      {withControl3("3 nan"), "line 6: the value of control 3 is 'nan'" + rule},
      {withControl3("3 -inf"), "line 6: the value of control 3 is '-inf'" + rule},
      {withControl3("3 1e999"), "line 6: the value of control 3 is '1e999'" + rule},
      {withControl3("3 1.5abc"), "line 6: the value of control 3 is '1.5abc'" + rule},
      {withControl3("3 4,5"), "line 6: the value of control 3 is '4,5'" + rule},
      {withControl3("3 0x1p3"), "line 6: the value of control 3 is '0x1p3'" + rule},
      {withControl3("3 1 2"),
       "line 6: expected a key line or a control line 'INDEX VALUE', not '3 1 2'"},
      {withControl3(std::string("3 \x01\x02", 4)),
       "line 6: the value of control 3 is '?" "?'" + rule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    PoseKeys keys;
    // One key is put in beforehand, so that a failed parse which emptied the caller's keys would
    // show as a size of 0.
    ASSERT_TRUE(keys.put(PoseKey{}));
    std::string error;
    EXPECT_FALSE(parseAnimationFile(c.text, keys, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(keys.size(), 1u) << "nothing read reaches the caller";
  }
}

TEST(AnimationFile, FilesThatAreNoAnimationFileAreRefusedBeforeReading) {
  scratch::Dir dir;
  const std::string fifo = dir.file("fifo.anim");
  // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends, so
  // a reader that didn't check the file type first could hang this test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The header makes this 19 bytes larger than the limit. A header followed by blank lines is
  // otherwise a valid file with no keys, so only its size can get it refused.
  scratch::writeFile(dir.file("big.anim"),
                     "QUORIN-ANIMATION 1\n" + std::string(kMaxAnimationFileBytes, '\n'));
  const struct {
    std::string path, reason;
  } cases[] = {
      {"/dev/zero", "not a regular file but a character device"},
      {fifo, "not a regular file but a FIFO"},
      {dir.path(), "not a regular file but a directory"},
      {dir.file("big.anim"),
       "larger than 16800019 bytes, the most an animation file may hold"},
      {dir.file("none.anim"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    PoseKeys keys;
    std::string reason;
    EXPECT_FALSE(readAnimationFile(c.path, keys, reason));
    EXPECT_EQ(reason, c.reason);
  }
}

// The longest key the writer can write sizes the reader's limit, and the
// reader refuses a key past the most the program holds.
TEST(AnimationFile, WhatTheProgramCanHoldItWritesWithinTheReadersLimit) {
  PoseKey longest;
  longest.milliseconds = kMaxKeyMilliseconds;
  // The negative limit is the longest value, as its minus sign adds a character: "-1000000.000000"
  // takes 15.
  longest.values.fill(-kPositionValueLimit);
  const std::string header = "QUORIN-ANIMATION 1\n";
  std::size_t most = 0;
  std::string text;
  // Tries every ease because the length of its word counts towards the key's size; "linear" and
  // "smooth" are two letters longer than "step".
  for (KeyEase ease : {KeyEase::Linear, KeyEase::Smooth, KeyEase::Step}) {
    longest.ease = ease;
    PoseKeys one;
    ASSERT_TRUE(one.put(longest));
    if (formatAnimationFile(one).size() > most) {
      text = formatAnimationFile(one);
      most = text.size();
    }
  }
  EXPECT_EQ(most, header.size() + kMaxAnimationKeyBytes) << text;
  // With a 19-byte header, 50000 keys and 336 bytes a key this is 16800019, the number in the
  // refusal of big.anim above. Changing the key limit, the number of controls or the number format
  // moves it.
  EXPECT_EQ(kMaxAnimationFileBytes, header.size() + kMaxKeys * kMaxAnimationKeyBytes);

  // kMaxKeys keys of the shortest text, and then one more
  std::string shortest;
  for (int i = 0; i < ControlIndexCount; ++i) shortest += std::to_string(i) + " 0\n";
  std::string many = header;
  // Whole seconds from 0 to 49999 keep the times distinct and rising, so nothing but the number of
  // keys is under test.
  for (std::size_t i = 0; i < kMaxKeys; ++i)
    many += "key " + std::to_string(i) + " linear\n" + shortest;
  PoseKeys keys;
  std::string error;
  ASSERT_TRUE(parseAnimationFile(many, keys, &error)) << error;
  EXPECT_EQ(keys.size(), kMaxKeys);
  // Later than every key before it, so the extra key can't be refused for its order or as a
  // duplicate.
  many += "key 999999 linear\n" + shortest;
  EXPECT_FALSE(parseAnimationFile(many, keys, &error));
  EXPECT_EQ(error, "line " + std::to_string(2 + kMaxKeys * 18) +
                       ": more than 50000 keys, the most the program holds");
}

class AnimationFileCommaLocale : public CommaLocaleTest {};

// A comma as decimal sign would break the format both ways: the reader refuses "0,5" as a time and
// "4,5" as a value.
TEST_F(AnimationFileCommaLocale, KeepsItsPoint) {
  PoseKeys keys;
  ASSERT_TRUE(parseAnimationFile(kGood, keys));
  EXPECT_EQ(formatAnimationFile(keys), kGood);
  // The values in someKeys() have fractions other than zero, so this covers digits after the point
  // that kGood lacks.
  EXPECT_EQ(formatAnimationFile(someKeys()).find(','), std::string::npos);
}

}  // namespace
