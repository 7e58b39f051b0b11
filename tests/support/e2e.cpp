#include "tests/support/e2e.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

std::string titleOf(Display* d, Window w) {
  std::string result;
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    result.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return result;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    result = name;
    XFree(name);
  }
  return result;
}

bool viewable(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string modelerPath() {
  const char* env = std::getenv("QUORIN_MODELER");
  if (env && *env) return env;
#ifdef QUORIN_MODELER_PATH
  return QUORIN_MODELER_PATH;
#else
  return "quorin-modeler";
#endif
}

bool Image::savePng(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y) * width * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

double fractionDiffering(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  if (a.rgb.empty()) return 0.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return double(differing) / double(a.rgb.size() / 3);
}

Program::Program(const std::vector<std::string>& args, const std::string& workdir,
                 const std::string& path) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  char templ[] = "/tmp/quorin-e2e-stderr-XXXXXX";
  const int errFd = mkstemp(templ);
  stderrPath_ = templ;

  pid_ = fork();
  if (pid_ == 0) {
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    dup2(errFd, 2);
    // Nothing of the test's own (its X connection, CTest's pipes) leaks in.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(errFd);

  mainWindow_ = findWindow("Quorin Modeler", 20);
  modelWindow_ = findWindow("Model", 20);
  if (!started()) return;
  XMoveWindow(dpy(display_), modelWindow_, 420, 0);
  XMoveWindow(dpy(display_), mainWindow_, 0, 0);
  XSync(dpy(display_), False);
  // Let the program see its new position and draw its first frames.
  for (int i = 0; i < 50; ++i) {
    int x, y, w, h;
    windowGeometry(modelWindow_, x, y, w, h);
    if (x == 420) break;
    sleepSeconds(0.05);
  }
  sleepSeconds(0.5);
}

Program::~Program() {
  if (pid_ > 0 && running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (display_) XCloseDisplay(dpy(display_));
  if (!stderrPath_.empty()) unlink(stderrPath_.c_str());
}

WindowId Program::findWindow(const std::string& title, double timeoutSeconds) const {
  if (!display_) return 0;
  Display* d = dpy(display_);
  const double end = now() + timeoutSeconds;
  do {
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n && !found; ++i)
        if (viewable(d, children[i]) && titleOf(d, children[i]) == title) found = children[i];
      if (children) XFree(children);
    }
    if (found) return found;
    sleepSeconds(0.05);
  } while (now() < end);
  return 0;
}

bool Program::waitWindowGone(const std::string& title, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  while (now() < end) {
    if (findWindow(title, 0) == 0) return true;
    sleepSeconds(0.05);
  }
  return false;
}

void Program::windowGeometry(WindowId window, int& x, int& y, int& w, int& h) const {
  XWindowAttributes a;
  x = y = w = h = 0;
  if (display_ && XGetWindowAttributes(dpy(display_), window, &a)) {
    x = a.x;
    y = a.y;
    w = a.width;
    h = a.height;
  }
}

void Program::click(WindowId window, int button, int x, int y) {
  std::ostringstream cmd;
  // No --sync: it waits for a motion event, and there is none when the
  // pointer already sits at the spot.
  cmd << "xdotool mousemove --window " << window << ' ' << x << ' ' << y << " sleep 0.05 click "
      << button;
  run(cmd.str());
  sleepSeconds(0.1);
}

void Program::drag(WindowId window, int button, int x0, int y0, int x1, int y1, int steps) {
  std::ostringstream cmd;
  cmd << "xdotool mousemove --window " << window << ' ' << x0 << ' ' << y0
      << " sleep 0.05 mousedown " << button;
  for (int i = 1; i <= steps; ++i) {
    cmd << " mousemove --sync --window " << window << ' ' << x0 + (x1 - x0) * i / steps << ' '
        << y0 + (y1 - y0) * i / steps << " sleep 0.02";
  }
  cmd << " mouseup " << button;
  run(cmd.str());
  sleepSeconds(0.1);
}

void Program::key(WindowId window, const std::string& keys) {
  run("xdotool windowfocus --sync " + std::to_string(window) + " key --clearmodifiers " + keys);
  sleepSeconds(0.1);
}

void Program::menu(int title, int item) {
  // Title centres in the menu bar for FLTK's 14 pt Helvetica labels.
  static const int kTitleX[] = {21, 63, 110, 172};
  click(mainWindow_, 1, kTitleX[title], 12);
  sleepSeconds(0.2);
  std::string keys;
  for (int i = 0; i <= item; ++i) keys += " Down";
  run("xdotool key" + keys + " Return");
  sleepSeconds(0.2);
}

bool Program::answerFileChooser(const std::string& title, const std::string& path) {
  const WindowId chooser = findWindow(title, 10);
  if (!chooser) return false;
  sleepSeconds(0.3);
  // xclip stays behind to serve the clipboard; it must not hold the test's
  // output open, or CTest waits for it.
  run("printf %s " + quote(path) + " | xclip -selection clipboard >/dev/null 2>&1");
  run("xdotool windowfocus --sync " + std::to_string(chooser) +
      " key --clearmodifiers ctrl+a ctrl+v");
  sleepSeconds(0.3);
  run("xdotool key Return");
  sleepSeconds(0.2);
  return true;
}

void Program::closeWindow(WindowId window) {
  Display* d = dpy(display_);
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

Image Program::grab(WindowId window) const {
  Image image;
  if (!display_) return image;
  Display* d = dpy(display_);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window, &a)) return image;
  XImage* x = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!x) return image;
  image.width = a.width;
  image.height = a.height;
  image.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
  auto shiftOf = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shiftOf(x->red_mask), gs = shiftOf(x->green_mask), bs = shiftOf(x->blue_mask);
  for (int yy = 0; yy < a.height; ++yy) {
    for (int xx = 0; xx < a.width; ++xx) {
      const unsigned long p = XGetPixel(x, xx, yy);
      std::uint8_t* out = &image.rgb[(static_cast<std::size_t>(yy) * a.width + xx) * 3];
      out[0] = static_cast<std::uint8_t>((p & x->red_mask) >> rs);
      out[1] = static_cast<std::uint8_t>((p & x->green_mask) >> gs);
      out[2] = static_cast<std::uint8_t>((p & x->blue_mask) >> bs);
    }
  }
  XDestroyImage(x);
  return image;
}

Image Program::grabSettled(WindowId window, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  Image last = grab(window);
  while (now() < end) {
    sleepSeconds(0.15);
    Image next = grab(window);
    if (fractionDiffering(last, next) == 0.0) return next;
    last = std::move(next);
  }
  return last;
}

bool Program::running() {
  if (pid_ <= 0 || status_ != -1000) return false;
  int st = 0;
  const pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == 0) return true;
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1001;
  return false;
}

int Program::waitExit(double timeoutSeconds) {
  const double end = now() + timeoutSeconds;
  while (running() && now() < end) sleepSeconds(0.05);
  return status_;
}

std::string Program::standardError() const {
  std::ifstream in(stderrPath_);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace e2e
