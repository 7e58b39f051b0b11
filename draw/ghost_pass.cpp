#define GL_GLEXT_PROTOTYPES
#include "draw/ghost_pass.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "draw/frame_recorder.h"

void drawGhost(const float colour[3], const std::function<void()>& draw) {
  const PieceListenerPause quiet;
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_FOG_BIT |
               GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
  // A highlight's emission belongs to the figure alone.
  const float none[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT, GL_EMISSION, none);
  // Fog at a fixed coordinate mixes every fragment's lit colour with the
  // ghost's by one factor, whatever its depth and whether or not the clay
  // brings its own colours.
  const float fogColour[4] = {colour[0], colour[1], colour[2], 1};
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, 1);
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogCoordf(1 - kGhostShading);
  glDepthFunc(GL_LESS);
  // Where the ghost's pose matches the figure's, the figure wins the tie.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_POLYGON_OFFSET_LINE);
  glPolygonOffset(2, 4);

  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  draw();

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendColor(0, 0, 0, kGhostOpacity);
  glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
  draw();
  glPopAttrib();
}
