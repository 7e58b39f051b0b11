#pragma once

#include <memory>
#include <vector>

#include "common/draw_options.h"

class FrameRecorder;
class GLUquadric;
class PieceListener;
class PrimitiveLists;

// What one frame is drawn with and who watches it being drawn. The frame's
// drawer fills one (options, lists, recorders), makes it current with a
// DrawContextScope and draws; the primitives and the figure's drawing
// wrappers (frame_recorder.h) read the current one. Code that draws part of
// a frame takes the caller's through FrameContext. Outside any frame they
// draw with the program's options.
class DrawContext {
 public:
  // The program's current options (DrawState).
  DrawContext();
  DrawContext(DrawMode drawMode, Quality quality);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  DrawMode drawMode;
  Quality quality;
  // Leave out what cannot reach a pixel: clay runs that face the culled way
  // and pieces outside the view volume.
  bool skipHidden;
  // Navigation detail (the camera is moving): coarser clay and primitives a
  // quality step lower. A recorded frame never takes it (coarseFrame).
  bool coarse = false;
  // While a pick draws the frame again for one pixel: the transform that
  // blows up the pixels around it to the whole view (pixelRegionTransform),
  // so that whole pieces that cannot reach them are left out too.
  const double* pickRegion = nullptr;
  // Display lists the primitives may replay from; null for none.
  PrimitiveLists* lists = nullptr;
  // Told of every piece the figure names (a highlight, a pick).
  PieceListener* pieceListener = nullptr;
  // Exports recording the frame, in the order they began. While any does,
  // no cache may stand in for a draw call: each must see every one.
  std::vector<FrameRecorder*> recorders;
  // False while a recording only traces the figure: nothing reaches GL.
  bool toGl = true;
  // Clay runs and whole pieces left out in this context's frames so far.
  long skippedRuns = 0, skippedPieces = 0;

  bool recording() const { return !recorders.empty(); }
  // The primitives' quadric set to orientation (GLU_INSIDE, GLU_OUTSIDE),
  // made on first use and freed with the context.
  GLUquadric* quadric(unsigned orientation);

 private:
  GLUquadric* quadric_ = nullptr;
};

// The context of the frame being drawn; null outside any frame.
DrawContext* currentDrawContext();

// Makes context current for its lifetime, then puts back the one it found.
class DrawContextScope {
 public:
  explicit DrawContextScope(DrawContext& context);
  ~DrawContextScope();
  DrawContextScope(const DrawContextScope&) = delete;
  DrawContextScope& operator=(const DrawContextScope&) = delete;

 private:
  DrawContext* previous_;
};

// The context of the frame being drawn, for a scope's lifetime: the current
// one when a caller set it for the frame (an export, a pick, the window's
// flush), else one made from the program's options and current until the
// scope ends.
class FrameContext {
 public:
  FrameContext();
  ~FrameContext();
  FrameContext(const FrameContext&) = delete;
  FrameContext& operator=(const FrameContext&) = delete;

  DrawContext& operator*() const { return *context_; }
  DrawContext* operator->() const { return context_; }

 private:
  std::unique_ptr<DrawContext> own_;
  DrawContext* context_;
};

// True while an export records the frame being drawn.
bool recordingFrame();
// True while the frame being drawn takes navigation detail: coarse is set
// and no export records the frame.
bool coarseFrame();
// The quality the primitives of the frame being drawn use: the chosen one,
// or a step lower (Poor stays Poor) in a coarse frame.
Quality frameQuality();
// The draw mode of the frame being drawn.
DrawMode frameDrawMode();

// Sets the navigation detail of the frame for its lifetime, then puts back
// what it found.
class DetailScope {
 public:
  explicit DetailScope(bool coarse);
  ~DetailScope();
  DetailScope(const DetailScope&) = delete;
  DetailScope& operator=(const DetailScope&) = delete;

 private:
  FrameContext frame_;
  bool previous_;
};

// True when the frame being drawn may leave out hidden geometry: skipHidden
// is set, no export records the frame (it must see every draw call), no
// display list is being compiled (it replays under other matrices) and GL
// renders (feedback and selection see every call).
bool mayLeaveOutHidden();
// True, and counted, when a piece bounded by the sphere (in the current
// modelview's coordinates) may be left out: it lies outside the view volume
// (or, while a pick draws, outside its pixels' volume: not counted).
bool pieceOutsideView(const double center[3], double radius);
