#include "app/window_placement.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>

namespace {

constexpr int kGap = 10;

// A window manager of today announces itself on the root window.
bool windowManagerRuns() {
  fl_open_display();
  const Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool announced =
      XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), check, 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return announced;
}

}  // namespace

int besideX(int mainX, int mainWidth, int secondWidth, int areaX, int areaWidth, int gap) {
  const int areaRight = areaX + areaWidth;
  const int right = mainX + mainWidth;
  if (right + secondWidth <= areaRight) return std::min(right + gap, areaRight - secondWidth);
  if (mainX - secondWidth >= areaX) return std::max(mainX - gap - secondWidth, areaX);
  return std::max(areaX, areaRight - secondWidth);
}

// Where a shown window is on the screen: the toolkit keeps a window's border
// on screen by moving it a little, which its x() and y() do not show yet.
static void screenPosition(Fl_Window& window, int& x, int& y) {
  x = window.x();
  y = window.y();
  Window child = 0;
  XTranslateCoordinates(fl_display, fl_xid(&window), RootWindow(fl_display, fl_screen), 0, 0,
                        &x, &y, &child);
}

void placeBeside(Fl_Window& main, Fl_Window& second) {
  if (!main.shown() || second.shown() || windowManagerRuns()) return;
  int mainX = 0, mainY = 0;
  screenPosition(main, mainX, mainY);
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h, mainX, mainY);
  second.position(besideX(mainX, main.w(), second.w(), x, w, kGap), mainY);
}

void placeBelow(Fl_Window& main, Fl_Window& second) {
  if (!main.shown() || second.shown() || windowManagerRuns()) return;
  int mainX = 0, mainY = 0;
  screenPosition(main, mainX, mainY);
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h, mainX, mainY);
  second.position(mainX, std::max(y, std::min(mainY + main.h() + kGap, y + h - second.h())));
}
