#include "model/egl_frame_part.h"

#include <algorithm>
#include <string>

#include "common/cores.h"
#include "common/onion_skin.h"
#include "draw/draw_context.h"
#include "draw/draw_split.h"
#include "model/zemmo_clay.h"
#include "view/view_resources.h"

EglFramePart::EglFramePart(ZemmoClay& clay, int width, int height, int part, int parts)
    : clay_(clay),
      width_(width),
      height_(height),
      part_(part),
      parts_(parts),
      thread_([this] { run(); }) {}

EglFramePart::~EglFramePart() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int EglFramePart::partsWorthDrawing() {
  // On llvmpipe, with its two rasterizing threads a context, two parts gained
  // from four cores on, and lost on three or two: the second context's making
  // and its own compiles cost more than its share of the draw saves. Three
  // parts were slower than two on any count.
  return usableCores() >= 4 ? 2 : 1;
}

void EglFramePart::start(const ControlValues& values, const ModelerCamera& camera,
                         const FigureDrawOptions& options, const ViewResources& resources) {
  auto job = std::make_unique<Job>();
  const FrameContext frame;
  job->skipHidden = frame->skipHidden;
  job->coarse = frame->coarse;
  job->values = snapshotOf(values);
  job->camera = camera;
  job->options = options;
  job->options.ghosts = nullptr;
  job->resources = &resources;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    done_ = false;
  }
  changed_.notify_all();
}

bool EglFramePart::finish(FramePixels& pixels) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return done_; });
  if (!drawn_) return false;
  pixels = std::move(pixels_);
  drawn_ = false;
  return true;
}

void EglFramePart::run() {
  EglContext context;
  context.leaveDisplayOpen();
  std::string error;
  // Current only while it draws: the caller's context may end the display
  // they share before this thread ends.
  bool made = context.create(width_, height_, error);
  context.releaseCurrent();
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return quit_ || job_; });
      if (!job_) break;
      job = std::move(job_);
    }
    FramePixels pixels;
    made = made && context.makeCurrent();
    if (made) {
      {
        DrawContext frame(job->options.drawMode, job->options.quality);
        frame.skipHidden = job->skipHidden;
        frame.coarse = job->coarse;
        const DrawContextScope scope(frame);
        ViewResources resources;  // this context's alone, left with it
        resources.deferLike(*job->resources);
        FigureRenderer renderer(clay_, resources);
        const DrawPartScope part(part_, parts_);
        const SnapshotValues values(job->values);
        renderer.drawFrame(values, job->camera, job->options);
        pixels = readFramePixels(width_, height_);
      }
      context.releaseCurrent();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      pixels_ = std::move(pixels);
      drawn_ = made;
      done_ = true;
    }
    changed_.notify_all();
  }
}
