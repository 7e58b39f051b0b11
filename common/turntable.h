#pragma once

// A turntable: the camera's azimuth goes once round over the frames, the
// last one tick short of the first, at the camera's other settings and the
// pose as they stand.

// The frames of a turn lasting seconds, one a tick; 0 when that is less
// than one tick (or not a number).
int turntableFrames(double seconds);

// The azimuth of frame of frames (0 <= frame < frames): start + 2 pi frame /
// frames, computed in double precision and then rounded once to the camera's
// float, so that the same frame is the same camera wherever it is computed.
float turntableAzimuth(float start, int frame, int frames);
