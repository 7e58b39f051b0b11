#include "view/piece_picker.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "common/view_volume.h"
#include "draw/draw_context.h"
#include "draw/frame_recorder.h"
#include "draw/gl_errors.h"

namespace {

// One occlusion query a piece, in drawing order; GL runs one at a time.
class PieceQueries : public PieceListener {
 public:
  PieceQueries() { piece("figure"); }  // whatever is drawn before the first name
  ~PieceQueries() override {
    if (!queries_.empty()) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
  }
  void piece(const char* name) override {
    finish();
    GLuint query = 0;
    glGenQueries(1, &query);
    queries_.push_back(query);
    names_.emplace_back(name);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    running_ = true;
    // No colour is written, so nothing need be lit, which saves much of the
    // vertex work; positions and depths come out the same.
    glDisable(GL_LIGHTING);
  }
  void finish() {
    if (running_) glEndQuery(GL_SAMPLES_PASSED);
    running_ = false;
  }
  // The last piece that passed a sample; empty when none did.
  std::string lastSeen() const {
    for (std::size_t i = queries_.size(); i-- > 0;) {
      GLuint samples = 0;
      glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &samples);
      if (samples > 0) return names_[i];
    }
    return std::string();
  }

 private:
  std::vector<GLuint> queries_;
  std::vector<std::string> names_;
  bool running_ = false;
};

}  // namespace

bool PiecePicker::pick(int x, int y, int width, int height, const std::function<void()>& drawFrame,
                       Result& out) {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  OwnGlErrors errors;
  const int row = height - 1 - y;
  std::string piece;
  float depth = 1;
  glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
  // The frame again, depth only, clipped to the pixel. Whole pieces that
  // cannot reach the pixels around it, lines two pixels off included, are
  // left out; none of them could change the pixel.
  double region[16];
  pixelRegionTransform(x - 2, row - 2, x + 3, row + 3, width, height, region);
  const FrameContext frame;
  const double* outerRegion = frame->pickRegion;
  frame->pickRegion = region;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, row, 1, 1);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  {
    PieceQueries queries;
    {
      const PieceListenerScope scope(queries);
      drawFrame();
    }
    queries.finish();
    piece = queries.lastSeen();
  }
  frame->pickRegion = outerRegion;
  glGetDoublev(GL_PROJECTION_MATRIX, out.projection);
  glGetIntegerv(GL_VIEWPORT, out.viewport);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  glPopAttrib();
  if (errors.failed()) return false;
  out.piece = piece;
  out.depth = depth;
  return true;
}
