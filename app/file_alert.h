#pragma once

// How the file commands show an alert ("Save failed!"): the toolkit's
// fl_alert by default. Tests replace it to see alerts without a modal loop.
extern void (*fileAlert)(const char* message);
