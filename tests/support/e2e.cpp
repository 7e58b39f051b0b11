#include "tests/support/e2e.h"

#include <FL/Fl_Menu_Item.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/modeler_shell.h"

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

// The program's menus, alerts and choosers come and go between a listing of
// the windows and a question about one of them; Xlib's default handler would
// end the test process on the BadWindow that follows. The failed call returns
// its failure, which the callers already handle.
int tolerateVanishedWindows(Display*, XErrorEvent* e) {
  if (e->error_code != BadWindow && e->error_code != BadDrawable && e->error_code != BadMatch)
    std::fprintf(stderr, "e2e: X error %d (request %d)\n", e->error_code, e->request_code);
  return 0;
}

void complain(const std::string& what) { std::fprintf(stderr, "e2e: %s\n", what.c_str()); }

std::string seconds(double s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A client message of type to window's owner; its data the value, then the
// current time.
void sendClientMessage(Display* d, Window window, const char* type, long value) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = value;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

// Top-level windows shown with override-redirect: the program's open menus.
std::vector<Window> shownPopups(Display* d) {
  std::vector<Window> popups;
  Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
          a.override_redirect)
        popups.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  return popups;
}

// An image of frame's size filled with its first pixel.
Image uniform(const Image& frame) {
  Image u = frame;
  for (std::size_t i = 0; i + 2 < u.rgb.size(); i += 3)
    for (int c = 0; c < 3; ++c) u.rgb[i + c] = frame.rgb[c];
  return u;
}

bool contains(const std::vector<Window>& windows, Window w) {
  for (Window v : windows)
    if (v == w) return true;
  return false;
}

// Waits until a popup shows that is not among known; then known becomes the
// popups shown.
bool waitNewPopup(Display* d, std::vector<Window>& known, double timeoutSeconds) {
  const double end = now() + timeoutSeconds;
  do {
    const std::vector<Window> shown = shownPopups(d);
    for (Window w : shown) {
      if (!contains(known, w)) {
        known = shown;
        return true;
      }
    }
    sleepSeconds(0.02);
  } while (now() < end);
  return false;
}

// Waits until every popup not among before is gone.
bool waitPopupsClosed(Display* d, const std::vector<Window>& before, double timeoutSeconds) {
  const double end = now() + timeoutSeconds;
  do {
    bool open = false;
    for (Window w : shownPopups(d)) open = open || !contains(before, w);
    if (!open) return true;
    sleepSeconds(0.02);
  } while (now() < end);
  return false;
}

// The entry after m on m's level of a menu table, past a submenu's items.
const Fl_Menu_Item* nextOnLevel(const Fl_Menu_Item* m) {
  if (!(m->flags & FL_SUBMENU)) return m + 1;
  int depth = 1;
  for (++m; depth > 0; ++m) {
    if (!m->text)
      --depth;
    else if (m->flags & FL_SUBMENU)
      ++depth;
  }
  return m;
}

// The entry labelled label on the level that starts at m, and the number of
// arrow-key steps to it: the toolkit's arrow keys stop on the shown, active
// entries in table order. Null when no shown, active entry has that label.
const Fl_Menu_Item* findOnLevel(const Fl_Menu_Item* m, const std::string& label, int& steps) {
  steps = 0;
  for (; m->text; m = nextOnLevel(m)) {
    if (!m->visible() || !m->active()) continue;
    if (label == m->text) return m;
    ++steps;
  }
  return nullptr;
}

}  // namespace

bool waitForFile(const std::string& path, double timeoutSeconds) {
  const double end = now() + timeoutSeconds;
  do {
    if (access(path.c_str(), F_OK) == 0) return true;
    sleepSeconds(0.05);
  } while (now() < end);
  return false;
}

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

void Program::screenSize(int& w, int& h) const {
  w = h = 0;
  if (!display_) return;
  w = DisplayWidth(dpy(display_), DefaultScreen(dpy(display_)));
  h = DisplayHeight(dpy(display_), DefaultScreen(dpy(display_)));
}

void Program::windowClass(WindowId window, std::string& instance, std::string& className) const {
  instance.clear();
  className.clear();
  XClassHint hint{nullptr, nullptr};
  if (!display_ || !XGetClassHint(dpy(display_), window, &hint)) return;
  if (hint.res_name) instance = hint.res_name;
  if (hint.res_class) className = hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
}

Program::Program(const std::vector<std::string>& args, const std::string& workdir,
                 const std::string& path) {
  XSetErrorHandler(tolerateVanishedWindows);
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  char templ[] = "/tmp/quorin-e2e-stderr-XXXXXX";
  const int errFd = mkstemp(templ);
  stderrPath_ = templ;

  pid_ = fork();
  if (pid_ == 0) {
    // A test process killed by CTest's timeout must not leave its program
    // running: the next tests would find that program's windows by title.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    setenv("QUORIN_TEST_PROBE", "1", 1);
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
  // The program has seen its windows shown once it answers.
  if (!sync()) return;
  // The first frames: the view shows more than its clear colour and has
  // stopped changing.
  const double end = now() + 20;
  Image frame = grabFrameAfter(modelWindow_, 0, 20);
  while (now() < end && !frame.empty() && fractionDiffering(frame, uniform(frame)) == 0.0)
    frame = grabSettled(modelWindow_);
  if (frame.empty() || fractionDiffering(frame, uniform(frame)) == 0.0)
    complain("the view showed no first frame within 20 s");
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
  if (timeoutSeconds > 0)
    complain("no window titled \"" + title + "\" showed within " + seconds(timeoutSeconds));
  return 0;
}

bool Program::waitWindowGone(const std::string& title, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  do {
    if (findWindow(title, 0) == 0) return true;
    sleepSeconds(0.05);
  } while (now() < end);
  complain("the window titled \"" + title + "\" was still shown after " + seconds(timeoutSeconds));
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
  sync();
}

namespace {

std::string dragCommand(WindowId window, int button, int x0, int y0, int x1, int y1, int steps) {
  std::ostringstream cmd;
  cmd << "xdotool mousemove --window " << window << ' ' << x0 << ' ' << y0
      << " sleep 0.05 mousedown " << button;
  for (int i = 1; i <= steps; ++i) {
    cmd << " mousemove --sync --window " << window << ' ' << x0 + (x1 - x0) * i / steps << ' '
        << y0 + (y1 - y0) * i / steps << " sleep 0.02";
  }
  cmd << " mouseup " << button;
  return cmd.str();
}

}  // namespace

void Program::drag(WindowId window, int button, int x0, int y0, int x1, int y1, int steps) {
  run(dragCommand(window, button, x0, y0, x1, y1, steps));
  sync();
}

void Program::dragAtOnce(WindowId window, int button, int x0, int y0, int x1, int y1, int steps) {
  if (!alive()) return;
  // Stopped, the program reads the whole drag in one go when it wakes.
  kill(pid_, SIGSTOP);
  run(dragCommand(window, button, x0, y0, x1, y1, steps));
  kill(pid_, SIGCONT);
  sync();
}

void Program::key(WindowId window, const std::string& keys) { keysTo(window, keys); }

void Program::keysTo(WindowId window, const std::string& keys) {
  run("xdotool windowfocus --sync " + std::to_string(window) + " key --clearmodifiers " + keys);
  sync();
}

bool Program::readProbe(long values[3]) const {
  Display* d = dpy(display_);
  const Atom probe = XInternAtom(d, "_QUORIN_PROBE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(d, mainWindow_, probe, 0, 3, False, XA_CARDINAL, &type,
                                       &format, &count, &after, &data) == Success &&
                    data && format == 32 && count == 3;
  // Xlib hands 32-bit properties back as longs.
  if (read)
    for (int i = 0; i < 3; ++i) values[i] = reinterpret_cast<long*>(data)[i];
  if (data) XFree(data);
  return read;
}

bool Program::sync(double timeoutSeconds) const {
  if (!display_ || !mainWindow_ || !alive()) return false;
  Display* d = dpy(display_);
  const long serial = ++syncSerial_;
  sendClientMessage(d, mainWindow_, "_QUORIN_SYNC", serial);
  const double end = now() + timeoutSeconds;
  double pause = 0.002;
  do {
    long values[3];
    if (readProbe(values) && values[0] >= serial) {
      frames_ = values[1];
      pastes_ = values[2];
      return true;
    }
    if (!alive()) return false;
    sleepSeconds(pause);
    pause = std::min(pause * 2, 0.02);
  } while (now() < end);
  complain("the program did not answer a sync within " + seconds(timeoutSeconds) +
           " (busy or hung)");
  return false;
}

Image Program::grabFrameAfter(WindowId window, long since, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  do {
    if (!sync()) break;
    if (frames_ > since) return grab(window);
    sleepSeconds(0.01);
  } while (now() < end);
  complain("the view drew no frame after frame " + std::to_string(since) + " within " +
           seconds(timeoutSeconds));
  return Image();
}

bool Program::showsFrame(WindowId window, const Image& expected, int tolerance, double share,
                         double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  Image shown;
  do {
    sync();
    shown = grab(window);
    if (!shown.empty() && fractionDiffering(shown, expected, tolerance) <= share) return true;
    sleepSeconds(0.05);
  } while (now() < end);
  std::ostringstream what;
  what << "the window did not come to show the expected frame within " << seconds(timeoutSeconds)
       << " (" << 100 * fractionDiffering(shown, expected, tolerance) << "% of its pixels differ)";
  complain(what.str());
  return false;
}

void Program::parkPointer() { run("xdotool mousemove 2 1100"); }

bool Program::menu(const std::string& path) {
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos || !display_) return false;
  int titleSteps = 0, itemSteps = 0;
  const Fl_Menu_Item* title = findOnLevel(mainMenuItems, path.substr(0, slash), titleSteps);
  if (!title || !(title->flags & FL_SUBMENU)) return false;
  const Fl_Menu_Item* item = findOnLevel(title + 1, path.substr(slash + 1), itemSteps);
  if (!item || (item->flags & FL_SUBMENU)) return false;

  Display* d = dpy(display_);
  const std::vector<Window> before = shownPopups(d);
  std::vector<Window> known = before;
  parkPointer();
  // The first title of the bar sits at its left end whatever follows it.
  click(mainWindow_, 1, 12, 12);
  bool opened = waitNewPopup(d, known, 5);
  // Each step right closes one title's menu and opens the next one's.
  for (int i = 0; opened && i < titleSteps; ++i) {
    run("xdotool key Right");
    opened = waitNewPopup(d, known, 5);
  }
  if (!opened) {
    run("xdotool key Escape");
    waitPopupsClosed(d, before, 5);
    return false;
  }
  std::string keys;
  for (int i = 0; i <= itemSteps; ++i) keys += " Down";
  run("xdotool key" + keys + " Return");
  const bool closed = waitPopupsClosed(d, before, 5);
  if (!closed) complain("the menus stayed open after picking " + path);
  // The item's command has run, or waits in the dialog it opened.
  sync();
  return closed;
}

bool Program::answerFileChooser(const std::string& title, const std::string& path) {
  const WindowId chooser = findWindow(title, 20);
  if (!chooser) return false;
  if (!offerClipboard(path)) {
    complain("xclip did not take the path for the chooser \"" + title + "\"");
    return false;
  }
  const std::string focus =
      "xdotool windowfocus --sync " + std::to_string(chooser) + " key --clearmodifiers ";
  // A Return before the paste has landed confirms the old name, and a key
  // can be lost while the chooser takes focus: each try pastes, waits for
  // the program to have taken the paste, confirms, and looks.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!sync() || !viewable(dpy(display_), chooser)) return true;
    const long pastesBefore = pastes_;
    run(focus + "ctrl+a ctrl+v");
    const double end = now() + 10;
    while (sync() && pastes_ == pastesBefore && now() < end) sleepSeconds(0.02);
    if (pastes_ == pastesBefore) {
      complain("the chooser \"" + title + "\" took no paste within 10 s");
      continue;
    }
    run(focus + "Return");
    sync();
    if (!viewable(dpy(display_), chooser)) return true;
  }
  complain("the chooser \"" + title + "\" stayed open after 5 tries of pasting " + path);
  return false;
}

bool Program::answerUntitled(const std::string& keys, double timeoutSeconds) {
  const WindowId window = findWindow("", timeoutSeconds);
  if (!window) return false;
  // Once the program has handled the keys the window is gone, unless they
  // were lost while it took focus; then they go again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    keysTo(window, keys);
    if (!viewable(dpy(display_), window)) return true;
  }
  complain("the untitled window stayed after 3 tries of " + keys);
  return false;
}

bool Program::offerClipboard(const std::string& text) {
  Display* d = dpy(display_);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Window previousOwner = XGetSelectionOwner(d, clipboard);
  int input[2];
  if (pipe(input) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // xclip stays behind to serve the clipboard; holding any descriptor of
    // the test (CTest's output pipes above all) it would make the test look
    // hung until the timeout.
    dup2(input[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execlp("xclip", "xclip", "-selection", "clipboard", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  const bool written = write(input[1], text.data(), text.size()) == ssize_t(text.size());
  close(input[1]);
  if (child < 0) return false;
  int status = 0;
  waitpid(child, &status, 0);  // xclip's first process ends once its server runs
  if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The server owns the clipboard a moment after it starts.
  const double end = now() + 5;
  do {
    const Window owner = XGetSelectionOwner(d, clipboard);
    if (owner != None && owner != previousOwner) return true;
    sleepSeconds(0.02);
  } while (now() < end);
  return false;
}

void Program::closeWindow(WindowId window) {
  Display* d = dpy(display_);
  sendClientMessage(d, window, "WM_PROTOCOLS",
                    static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)));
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

Image Program::grabChanged(WindowId window, const Image& reference, int tolerance, double share,
                           double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  Image next = grab(window);
  while (fractionDiffering(reference, next, tolerance) <= share && now() < end) {
    sleepSeconds(0.05);
    next = grab(window);
  }
  return next;
}

Image Program::grabMatching(WindowId window, const Image& reference, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  Image next = grab(window);
  while (fractionDiffering(reference, next) != 0.0 && now() < end) {
    sleepSeconds(0.05);
    next = grab(window);
  }
  return next;
}

Image Program::grabSettled(WindowId window, double timeoutSeconds) const {
  const double end = now() + timeoutSeconds;
  sync();
  long frames = frames_;
  Image last = grab(window);
  while (now() < end) {
    sleepSeconds(0.1);
    sync();
    Image next = grab(window);
    if (frames_ == frames && fractionDiffering(last, next) == 0.0) return next;
    frames = frames_;
    last = std::move(next);
  }
  complain("the window did not settle within " + seconds(timeoutSeconds));
  return last;
}

bool Program::running() { return alive(); }

bool Program::alive() const {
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
