#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/pose_snapshot.h"
#include "model/frame_parts.h"
#include "view/camera.h"
#include "view/egl_context.h"

struct ZemmoClay;

// Part part of parts of a frame in an off-screen EGL context, made on its
// thread as soon as it is constructed (while the caller makes its own) and
// gone with the thread; the display they share stays open.
class EglFramePart : public FramePart {
 public:
  EglFramePart(ZemmoClay& clay, int width, int height, int part, int parts);
  ~EglFramePart() override;  // joins the thread
  EglFramePart(const EglFramePart&) = delete;
  EglFramePart& operator=(const EglFramePart&) = delete;

  void start(const ControlValues& values, const ModelerCamera& camera,
             const FigureDrawOptions& options, const ViewResources& resources) override;
  bool finish(FramePixels& pixels) override;

  // How many parts a frame is best drawn in here: two where this process
  // may use four cores or more, else 1 (whole).
  static int partsWorthDrawing();

 private:
  struct Job {
    PoseSnapshot values{};
    ModelerCamera camera;
    FigureDrawOptions options;
    const ViewResources* resources = nullptr;
    bool skipHidden = true, coarse = false;  // the caller's frame's
  };
  void run();

  ZemmoClay& clay_;
  int width_, height_, part_, parts_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Job> job_;
  bool quit_ = false, done_ = false, drawn_ = false;
  FramePixels pixels_;
  std::thread thread_;
};
