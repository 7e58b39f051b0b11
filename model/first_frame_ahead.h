#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/draw_options.h"
#include "common/pose_snapshot.h"
#include "view/camera.h"

class ControlValues;
struct ZemmoClay;

// Everything the window's first frame is drawn from. A frame drawn from
// equal inputs is the same frame, pixel for pixel, in any context of the
// view's layout.
struct FirstFrameInputs {
  // The frame the window would draw now at values and camera, at full
  // detail, under the program's draw mode, quality and the current frame's
  // context (the caller's, or one from the program's options).
  FirstFrameInputs(const ControlValues& values, const ModelerCamera& camera, int width, int height);

  PoseSnapshot values{};
  ModelerCamera camera;
  int width = 0, height = 0;
  DrawMode drawMode;
  Quality quality;
  bool skipHidden = true;
  // A frame someone records or watches (an export, a pick, a highlight)
  // cannot be drawn ahead.
  bool watched = false;

  // Equal inputs, and none of them watched.
  bool sameFrameAs(const FirstFrameInputs& other) const;
};

// The window's first frame drawn on a thread of its own in an off-screen
// EGL context, while the program opens its windows and their context; the
// window then shows those pixels if it would draw the same frame. Started
// as soon as the frame's inputs are known; the context goes with the
// thread.
class FirstFrameAhead {
 public:
  // clay must outlive this object; its prepared arrays stay in place.
  FirstFrameAhead(ZemmoClay& clay, const FirstFrameInputs& inputs);
  ~FirstFrameAhead();  // waits for the thread
  FirstFrameAhead(const FirstFrameAhead&) = delete;
  FirstFrameAhead& operator=(const FirstFrameAhead&) = delete;

  // The depth buffer it draws with: that of Mesa's GLX windows. Ties
  // between fragments are ties at one precision only, so a window of
  // another depth is refused the frame.
  static constexpr int kDepthBits = 32;

  // Waits until the thread is done with the clay, then gives its frame
  // (BGRA, top row first) when it drew one from inputs that equal now, with
  // the renderer and framebuffer layout of the current context; false
  // otherwise, and the caller draws the frame itself.
  bool take(const FirstFrameInputs& now, std::vector<unsigned char>& bgra);

  // Whether a frame drawn ahead can pay here: a second core to draw on.
  static bool worthDrawing();

 private:
  void run();

  ZemmoClay& clay_;
  const FirstFrameInputs inputs_;
  std::mutex mutex_;
  std::condition_variable doneChanged_;
  bool done_ = false, drawn_ = false;
  std::vector<unsigned char> bgra_;
  std::string drawnBy_;  // renderingOf its context
  std::thread thread_;
};

// Copies a frame of BGRA pixels, top row first, into the current
// context's draw buffer, and leaves the GL state as it found it; false
// when the context cannot (no framebuffer objects), and nothing is copied.
bool putFramePixels(int width, int height, const std::vector<unsigned char>& bgra);
