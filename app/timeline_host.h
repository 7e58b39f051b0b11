#pragma once

#include "common/pose_keys.h"

// What the timeline strip shows and changes: the keys and the current time
// of whoever owns them (the application).
class TimelineHost {
 public:
  virtual ~TimelineHost() = default;
  virtual const PoseKeys& timelineKeys() const = 0;
  virtual int timelineTime() const = 0;
  virtual void setTimelineTime(int milliseconds) = 0;
  // The ease of the key at the current time; false when there is none.
  virtual bool setTimelineEase(KeyEase ease) = 0;
  // The key at from to the time to, as one undo step; false when there is
  // no key at from or another key at to.
  virtual bool moveTimelineKey(int from, int to) = 0;
  // The key at the current time; false when there is none.
  virtual bool deleteTimelineKey() = 0;
  virtual bool timelinePlaying() const = 0;
  virtual void setTimelinePlaying(bool on) = 0;
};
