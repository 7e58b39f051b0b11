#include "view/test_probe.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <cstdlib>

namespace test_probe {

namespace {

// The probe is one per process by nature: it answers the one X connection
// the toolkit keeps.
struct State {
  bool on = false;
  Atom syncAtom = None;
  Atom probeAtom = None;
  Atom targetsAtom = None;
  Window window = 0;  // where the last sync came from
  long asked = 0;
  long answered = 0;
  long frames = 0;
  long pastes = 0;
  long published[3] = {-1, -1, -1};
} state;

int takeSystemEvent(void* event, void*) {
  const XEvent& e = *static_cast<XEvent*>(event);
  if (e.type == ClientMessage && e.xclient.message_type == state.syncAtom) {
    state.window = e.xclient.window;
    state.asked = e.xclient.data.l[0];
    return 1;
  }
  // The toolkit asks for the targets first and then for the text; only the
  // second carries the paste. Counted here, published after the toolkit has
  // inserted it.
  if (e.type == SelectionNotify && e.xselection.property != None &&
      e.xselection.target != state.targetsAtom)
    ++state.pastes;
  return 0;
}

void publish(void*) {
  if (!state.window) return;
  if (state.asked != state.answered) {
    // Whatever the handled events asked to redraw is drawn before the answer.
    Fl::flush();
    state.answered = state.asked;
  }
  const long now[3] = {state.answered, state.frames, state.pastes};
  if (now[0] == state.published[0] && now[1] == state.published[1] && now[2] == state.published[2])
    return;
  XChangeProperty(fl_display, state.window, state.probeAtom, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(now), 3);
  XFlush(fl_display);
  for (int i = 0; i < 3; ++i) state.published[i] = now[i];
}

}  // namespace

void installIfAsked() {
  const char* asked = std::getenv("QUORIN_TEST_PROBE");
  if (state.on || !asked || !*asked) return;
  fl_open_display();
  state.on = true;
  state.syncAtom = XInternAtom(fl_display, "_QUORIN_SYNC", False);
  state.probeAtom = XInternAtom(fl_display, "_QUORIN_PROBE", False);
  state.targetsAtom = XInternAtom(fl_display, "TARGETS", False);
  Fl::add_system_handler(takeSystemEvent, nullptr);
  Fl::add_check(publish);
}

void frameDrawn() { ++state.frames; }

}  // namespace test_probe
