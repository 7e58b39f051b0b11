// Draws a given number of frames of the character and exits: run twice under
// callgrind with different counts, the difference of the instruction counts
// is the cost of those extra frames.
//   model_frames <frames> <width> <height> <quality 0-3> [variant 0-4]
//   model_frames construct <models>      builds models without a display
//   model_frames first <frames>          first frames (list compiles), 340x296

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/model/model_session.h"
#include "draw/draw_state.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "construct") == 0) {
    for (int i = std::atoi(argv[2]); i > 0; --i) {
      ZemmoModel model(0, 0, 340, 296, nullptr);
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "first") == 0) {
    model_session::start();
    for (int i = std::atoi(argv[2]); i > 0; --i) {
      model_session::dropLists();
      model_session::frame();
    }
    return 0;
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: model_frames <frames> <width> <height> <quality> [variant]\n"
                 "       model_frames construct <models>\n"
                 "       model_frames first <frames>\n");
    return 2;
  }
  const int frames = std::atoi(argv[1]);
  ZemmoModel* model = model_session::start();
  model_session::resize(std::atoi(argv[2]), std::atoi(argv[3]));
  setQuality(static_cast<Quality>(std::atoi(argv[4])));
  model_session::useVariant(static_cast<model_session::Variant>(argc > 5 ? std::atoi(argv[5]) : 0));
  model_session::frame();  // compiles a variant's list outside the counted frames
  for (int i = 0; i < frames; ++i) {
    model->animationTick();
    model_session::frame();
  }
  return 0;
}
