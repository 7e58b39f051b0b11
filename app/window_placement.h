#pragma once

class Fl_Window;

// The left edge of a window secondWidth wide beside one at mainX, mainWidth
// wide, on a screen area from areaX, areaWidth wide: to its right, gap
// apart, or nearer when the area leaves less room; to its left when only
// that side has room; else as far right as the area allows.
int besideX(int mainX, int mainWidth, int secondWidth, int areaX, int areaWidth, int gap);

// Without a window manager every window opens where it asks to, and two
// that do not ask open at the same place: second (not yet shown) is put
// beside main (shown), at its top. A window manager places windows itself.
void placeBeside(Fl_Window& main, Fl_Window& second);

// The same for a window opened later, put under main at its left edge (or
// as low as the screen area allows).
void placeBelow(Fl_Window& main, Fl_Window& second);
