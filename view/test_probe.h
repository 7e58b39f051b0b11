#pragma once

// What an end-to-end test cannot see from outside the program: whether the
// program has taken the input sent so far, drawn the frames it asked for
// and taken a paste. Off unless QUORIN_TEST_PROBE is set in the program's
// environment; then the program answers a `_QUORIN_SYNC` client message
// sent to one of its windows, once it has handled every event before it
// and drawn every window that waited for a redraw, by setting the
// `_QUORIN_PROBE` property of that window to three CARDINALs: the
// message's serial (its first long), the frames the model view has drawn
// and the clipboard pastes the program has taken. The two counts are kept
// up to date on that window from then on.

namespace test_probe {

// Starts answering when the environment asks for it; call once, before the
// event loop.
void installIfAsked();
// The model view has put a frame on screen.
void frameDrawn();

}  // namespace test_probe
