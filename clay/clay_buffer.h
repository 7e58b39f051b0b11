#pragma once

#include <vector>

#include "clay/clay.h"

// A clay mesh copied into GL buffer objects, drawn without display lists.
// The copy holds what Clay::draw would send: positions and normals rounded
// to float as GL rounds them, and the vertex colours, which reach the
// front ambient and diffuse material through glColorMaterial. Lives in the
// context it was uploaded in: a new context needs forget() and an upload.
class ClayBuffer {
 public:
  ClayBuffer() = default;
  ~ClayBuffer() = default;  // the buffers belong to the context, not to us
  ClayBuffer(const ClayBuffer&) = delete;
  ClayBuffer& operator=(const ClayBuffer&) = delete;

  // The CPU half of an upload: builds the arrays (computing the mesh's
  // normals if it has none) without touching GL, so any thread may call it.
  void prepare(Clay& clay);
  bool prepared() const { return !vertexData_.empty() || !indexData_.empty(); }
  // True when the prepared arrays are those prepare(clay) would make now:
  // the clay was not sculpted, painted or given new normals since.
  bool preparedFrom(const Clay& clay) const;
  // Takes over the arrays another buffer prepared (on any thread, which
  // must be done with it); from is left unprepared. Needs no upload here.
  void takePrepared(ClayBuffer& from);
  // The same, leaving from's arrays in place for another context's upload.
  void copyPrepared(const ClayBuffer& from);
  // Copies the prepared arrays into new buffers in the current context,
  // deleting those of an earlier upload there, and frees the arrays. Needs
  // prepare() first; later sculpting needs both again.
  void upload();
  // upload() of arrays prepared from clay as it is now: prepares them again
  // unless preparedFrom(clay).
  void upload(Clay& clay);
  // For a mesh drawn once: draws from the prepared arrays where they lie,
  // without buffer objects, whose copy costs more than one draw saves, and
  // sends the draw calls to the rasterizer in batches (glFlush), so that
  // the driver reuses one batch's memory for the next and rasterizes one
  // while the next is sent. The same pixels as an upload. Needs prepare()
  // first; the arrays stay until release(). Any context may draw them.
  void useInPlace();
  // useInPlace() of arrays prepared from clay as it is now.
  void useInPlace(Clay& clay);
  // Deletes the buffers in the current context, or frees the arrays used
  // in place; upload() or useInPlace() is needed again.
  void release();
  // The context of the upload is gone, and its buffers with it: drops
  // their names without deleting anything.
  void forget();
  bool uploaded() const { return vertexBuffer_ != 0; }
  bool drawable() const { return uploaded() || inPlace_; }

  // Draws every strip as Clay::draw does, and leaves the GL state as it
  // found it, materials included. With skipHidden it leaves out what cannot
  // reach a pixel under the current matrices and culling: the whole mesh
  // when it lies outside the view volume, and each run of triangles that
  // all face the culled way. Needs an upload in the current context, or
  // the arrays in place.
  // Returns the runs left out (all of them for a mesh outside the view).
  // With a pickRegion (pixelRegionTransform) it also leaves out a mesh, or
  // a run of one wholly inside the view, that lies outside those pixels'
  // volume.
  int draw(bool skipHidden = false, const double* pickRegion = nullptr) const;

  // Runs of the prepared or uploaded mesh; a run is up to kRunLength
  // triangles of one strip (a whole fan).
  static constexpr int kRunLength = 32;
  int runCount() const { return static_cast<int>(runs_.size()); }

 private:
  struct Range {
    unsigned primitive;
    int count;
    long offset;           // bytes into the index buffer
    unsigned first, last;  // smallest and largest index
    int firstRun, runCount;
  };
  // A piece of a strip whose triangles' winding normals lie in a cone.
  struct Run {
    int count;             // indices
    long offset;           // bytes into the index buffer
    unsigned first, last;  // smallest and largest index
    double axis[3];        // unit axis of the normal cone
    double spreadSine;     // sine of its half angle; above 1 if never skippable
    double center[3];      // bounding sphere of the run's vertices
    double radius;
    double thinness;  // largest longest-edge / twice-area of its triangles
  };
  // Deletes an upload's buffers in the current context; the arrays stay.
  void deleteBuffers();
  // Draws count indices from offset; a draw in place counts them in
  // unflushed and flushes a batch once it is full.
  void drawRange(unsigned primitive, int count, long offset, unsigned first, unsigned last,
                 int& unflushed) const;

  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  bool inPlace_ = false;
  bool colored_ = false;
  std::vector<Range> ranges_;
  std::vector<Run> runs_;
  double center_[3] = {0, 0, 0};  // bounding sphere of the whole mesh
  double radius_ = 0;
  std::vector<float> vertexData_;  // prepared, not yet uploaded
  std::vector<unsigned> indexData_;
};
