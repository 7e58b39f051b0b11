#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "common/pose_snapshot.h"
#include "draw/draw_state.h"
#include "model/frame_halves.h"
#include "view/camera.h"
#include "view/egl_context.h"

class ZemmoClay;

// A FrameSecondHalf in an off-screen EGL context, made on its thread as soon
// as it is constructed (while the caller makes its own) and gone with the
// thread; the display they share stays open.
class EglSecondHalf : public FrameSecondHalf {
 public:
  EglSecondHalf(ZemmoClay& clay, int width, int height);
  ~EglSecondHalf() override;  // joins the thread
  EglSecondHalf(const EglSecondHalf&) = delete;
  EglSecondHalf& operator=(const EglSecondHalf&) = delete;

  void start(const ControlValues& values, const ModelerCamera& camera,
             const FigureDrawOptions& options, const ViewResources& resources) override;
  bool finish(FramePixels& pixels) override;

  // True when this process may use more than one core: one half beside the
  // other needs a second.
  static bool worthwhile();

 private:
  struct Job {
    PoseSnapshot values{};
    ModelerCamera camera;
    FigureDrawOptions options;
    const ViewResources* resources = nullptr;
    DrawState state;  // the caller's, as the frame starts
    explicit Job(const DrawState& from) : state(from) {}
  };
  void run();

  ZemmoClay& clay_;
  int width_, height_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Job> job_;
  bool quit_ = false, done_ = false, drawn_ = false;
  FramePixels pixels_;
  std::thread thread_;
};
