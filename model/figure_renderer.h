#pragma once

#include <vector>

#include "common/draw_options.h"
#include "common/onion_skin.h"
#include "draw/figure_recording.h"
#include "model/zemmo_figure.h"
#include "view/static_layer.h"

class ControlValues;
class ModelerCamera;
class ViewResources;
struct ZemmoClay;

// How one frame of the figure is drawn.
struct FigureDrawOptions {
  // The View menu's draw mode and quality as they stand.
  FigureDrawOptions();

  int width = 0, height = 0;  // the frame's pixels
  DrawMode drawMode;
  Quality quality;
  // Navigation detail (draw/draw_context.h's DetailScope): coarser clay and
  // primitives a quality step lower, never in a frame an export records.
  bool coarse = false;
  // The scene shifted by these pixels, right and up: one sample of a
  // smoothed frame.
  double sampleX = 0, sampleY = 0;
  // Poses drawn as ghosts after the figure (the onion skin); none when null.
  const std::vector<GhostPose>* ghosts = nullptr;
};

// Draws Zemmo, the character, for a pose (the 17 control values), a camera
// and draw options into whatever GL context is current: the window's, or
// quorin-render's off-screen one. It is handed the sculpted clay and the
// context's GL objects kept between frames, which it fills as it draws.
class FigureRenderer {
 public:
  FigureRenderer(ZemmoClay& clay, ViewResources& resources);

  // The figure's display lists as the first frame compiles them, after the
  // clay is sculpted; in the current context.
  void compileLists();
  // One whole frame: its set-up (view/frame_setup.h), the figure posed by
  // values, the ghosts, and then a check that no GL call of the frame
  // failed. The poses that follow from values (a jump, a hug) are the
  // caller's to apply first.
  void drawFrame(const ControlValues& values, ModelerCamera& camera,
                 const FigureDrawOptions& options);
  // One drawing of the figure at values, traced without GL: its pieces
  // with the transforms and joints they are drawn under.
  FigureRecording trace(const ControlValues& values);

 private:
  void drawGhosts(const std::vector<GhostPose>& ghosts);
  // Everything the body's and head's pixels depend on, for the static layer.
  StaticLayer::Key staticKey(const FigureArgs& f, const FigureDrawOptions& options) const;

  ZemmoClay& clay_;
  ViewResources& resources_;
  ZemmoFigure figure_;
};
