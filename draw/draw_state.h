#pragma once

#include "common/draw_options.h"

// The process-wide draw state. Created on first use, never destroyed. A
// thread that draws beside the main one takes a copy (DrawStateCopy).
class DrawState {
 public:
  static DrawState* Instance();

  DrawMode drawMode = DrawMode::Normal;
  Quality quality = Quality::Medium;
  // Exports (ray or mesh) recording the frame being drawn. While any is, no
  // cache may stand in for a draw call: the export must see every one.
  int recorders = 0;
  // Navigation detail for the frame being drawn (the camera is moving):
  // coarser clay and primitives a quality step lower. Set through
  // DetailScope; an export never sees it (coarseFrame).
  bool coarse = false;
  // Leave out what cannot reach a pixel: clay runs that face the culled way
  // and pieces outside the view volume. Off only to compare frames with.
  bool skipHidden = true;
  // While a pick draws the frame again for one pixel: the transform that
  // blows up the pixels around it to the whole view (pixelRegionTransform),
  // so that whole pieces that cannot reach them are left out too; null
  // otherwise. What stays is drawn as in the frame.
  const double* pickRegion = nullptr;
  // For tests and benchmarks: clay runs and whole pieces left out so far.
  long skippedRuns = 0, skippedPieces = 0;
  // The default material; only the ray export reads it.
  const float ambient[4] = {0, 0, 0, 1};
  const float diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
  const float specular[4] = {1, 1, 1, 1};
  const float shininess = 0.5f;

 private:
  DrawState() = default;
};

// While alive, DrawState::Instance() on this thread is a copy of from.
class DrawStateCopy {
 public:
  explicit DrawStateCopy(const DrawState& from);
  ~DrawStateCopy();
  DrawStateCopy(const DrawStateCopy&) = delete;
  DrawStateCopy& operator=(const DrawStateCopy&) = delete;

 private:
  DrawState copy_;
  DrawState* previous_;
};

DrawState* setDrawMode(DrawMode mode);
inline bool recordingFrame() { return DrawState::Instance()->recorders > 0; }
DrawState* setQuality(Quality quality);
// True while the frame being drawn takes navigation detail: coarse is set
// and no export records the frame.
inline bool coarseFrame() { return DrawState::Instance()->coarse && !recordingFrame(); }
// The quality the primitives of the frame being drawn use: the chosen one,
// or a step lower (Poor stays Poor) in a coarse frame.
Quality frameQuality();

// Sets the navigation detail for its lifetime (a frame), then puts back
// what it found.
class DetailScope {
 public:
  explicit DetailScope(bool coarse) : previous_(DrawState::Instance()->coarse) {
    DrawState::Instance()->coarse = coarse;
  }
  ~DetailScope() { DrawState::Instance()->coarse = previous_; }
  DetailScope(const DetailScope&) = delete;
  DetailScope& operator=(const DetailScope&) = delete;

 private:
  bool previous_;
};
// Slices and stacks (or loops) of every primitive at a quality; a value
// outside the four qualities counts as Medium.
int slicesForQuality(Quality quality);
// True when the frame being drawn may leave out hidden geometry: skipHidden
// is set, no export records the frame (it must see every draw call), no
// display list is being compiled (it replays under other matrices) and GL
// renders (feedback and selection see every call).
bool mayLeaveOutHidden();
// True, and counted, when a piece bounded by the sphere (in the current
// modelview's coordinates) may be left out: it lies outside the view volume
// (or, while a pick draws, outside its pixels' volume: not counted).
bool pieceOutsideView(const double center[3], double radius);
// Sets polygon mode and shade model from the draw mode; nothing restores them.
// A value outside the three modes leaves both as they are.
void applyDrawMode();
