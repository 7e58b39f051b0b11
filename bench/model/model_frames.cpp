// Draws frames of the character and exits; bench/model/run.sh counts the
// instructions of the counted part only (callgrind --collect-atstart=no
// --toggle-collect=counted_part), so the start-up's frames, whose number
// depends on the X server's timing, stay out of the figure.
//   model_frames walk|drag|empty <frames> <width> <height> <quality 0-3> [variant 0-4]
// A drag's variant: 0 full detail (View / Full Detail While Moving), 1 the
// navigation detail, 2 full detail with nothing hidden left out.
//   model_frames first <frames>          first frames (list compiles), 340x296
//   model_frames construct <models>      builds models without a display

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "bench/model/model_session.h"
#include "draw/draw_state.h"

// Everything callgrind counts happens inside this function.
extern "C" __attribute__((noinline)) void counted_part(const std::function<void()>* work) {
  (*work)();
}

namespace {

void counted(const std::function<void()>& work) { counted_part(&work); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "construct") == 0) {
    const int models = std::atoi(argv[2]);
    counted([&] {
      for (int i = models; i > 0; --i) {
        ZemmoModel model(0, 0, 340, 296, nullptr);
      }
    });
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "first") == 0) {
    model_session::start();
    const int frames = std::atoi(argv[2]);
    for (int i = frames; i > 0; --i) {
      model_session::dropLists();
      counted([] { model_session::frame(); });
    }
    return 0;
  }
  const bool walk = argc >= 6 && std::strcmp(argv[1], "walk") == 0;
  const bool drag = argc >= 6 && std::strcmp(argv[1], "drag") == 0;
  const bool empty = argc >= 6 && std::strcmp(argv[1], "empty") == 0;
  if (!walk && !drag && !empty) {
    std::fprintf(
        stderr,
        "usage: model_frames walk|drag|empty <frames> <width> <height> <quality> [variant]\n"
        "       model_frames first <frames>\n"
        "       model_frames construct <models>\n");
    return 2;
  }
  const int frames = std::atoi(argv[2]);
  ZemmoModel* model = model_session::start();
  model_session::resize(std::atoi(argv[3]), std::atoi(argv[4]));
  setQuality(static_cast<Quality>(std::atoi(argv[5])));
  const int variant = argc > 6 ? std::atoi(argv[6]) : 0;
  if (drag) {
    // A left-button drag through the view's own event path, one pixel a
    // frame: the projection changes and the view counts as moving.
    model->fullDetailWhileMoving = variant != 1;
    DrawState::Instance()->skipHidden = variant != 2;
    Fl::e_x = 100;
    Fl::e_y = 100;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    model->handle(FL_PUSH);
  } else {
    model_session::useVariant(static_cast<model_session::Variant>(variant));
  }
  const auto dragOnePixel = [&] {
    ++Fl::e_x;
    model->handle(FL_DRAG);
  };
  // Outside the count: a variant's list compile, and the two frames after
  // which a walk restores the static layer.
  for (int i = 0; i < 3; ++i) {
    if (drag)
      dragOnePixel();
    else
      model->animationTick();
    model_session::frame();
  }
  counted([&] {
    for (int i = 0; i < frames; ++i) {
      if (empty) {
        model_session::emptyFrame();
        continue;
      }
      if (walk) model->animationTick();
      if (drag) dragOnePixel();
      model_session::frame();
    }
  });
  return 0;
}
