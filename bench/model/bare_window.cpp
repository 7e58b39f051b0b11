// The floor under the program's first frame: a process that opens one GL
// window of the same size through the same toolkit and only clears it.
//   bare_window WIDTH HEIGHT

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <GL/gl.h>

#include <cstdlib>

namespace {

class ClearingWindow : public Fl_Gl_Window {
 public:
  using Fl_Gl_Window::Fl_Gl_Window;
  void draw() override {
    glViewport(0, 0, w(), h());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 340;
  const int height = argc > 2 ? std::atoi(argv[2]) : 296;
  Fl::visual(FL_DOUBLE);
  ClearingWindow window(0, 0, width, height, "Model");
  window.show();
  return Fl::run();
}
