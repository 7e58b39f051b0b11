/*
 * Counts the split points this thread has passed and lets a draw call through only while that
 * count equals its part. With 3 parts, part 1 draws between the first and second points marked for
 * 3.
 */
#include "draw/draw_split.h"

namespace {

thread_local int tPart = -1, tParts = 0, tReached = 0;

}  // namespace

DrawPartScope::DrawPartScope(int part, int parts)
    : previousPart_(tPart), previousParts_(tParts), previousReached_(tReached) {
  tPart = part;
  tParts = parts;
  tReached = 0;
}

DrawPartScope::~DrawPartScope() {
  tPart = previousPart_;
  tParts = previousParts_;
  tReached = previousReached_;
}

bool drawingPart() { return tPart >= 0; }

void markDrawSplit(std::initializer_list<int> partCounts) {
  for (int count : partCounts)
    if (count == tParts) ++tReached;
}

bool drawCallLeftOut() { return tPart >= 0 && tReached != tPart; }
