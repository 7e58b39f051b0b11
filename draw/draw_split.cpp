#include "draw/draw_split.h"

namespace {

thread_local DrawHalf tHalf = DrawHalf::Whole;
thread_local bool tPastSplit = false;

}  // namespace

DrawHalfScope::DrawHalfScope(DrawHalf half) : previousHalf_(tHalf), previousPast_(tPastSplit) {
  tHalf = half;
  tPastSplit = false;
}

DrawHalfScope::~DrawHalfScope() {
  tHalf = previousHalf_;
  tPastSplit = previousPast_;
}

DrawHalf drawHalf() { return tHalf; }

void markDrawSplit() { tPastSplit = true; }

bool drawCallLeftOut() {
  return (tHalf == DrawHalf::First && tPastSplit) || (tHalf == DrawHalf::Second && !tPastSplit);
}
