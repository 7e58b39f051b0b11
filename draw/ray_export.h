#pragma once

// The ray scene file written while one frame is drawn. The file is written
// beside its target and moved into place by endRayExport only when every
// write succeeded, so a failed export never replaces an existing file.
// Numbers are written in the "C" locale whatever LC_NUMERIC says.

// Prints the renders-differently warning, then opens the export and writes
// the header. An export still open is ended first. False when path is null
// or the file cannot be created (errno then tells why).
bool beginRayExport(const char* path);
// Once set, only the first beginRayExport of the process prints the
// warning: a tool writing a ray file a frame says it once.
void warnRayExportOnce();
// Ends the export. True when the file is complete and in place; false when
// a write, the flush, fsync, close or rename failed (the target then keeps
// its old content; errno tells why) or no export was open.
bool endRayExport();
bool rayExportActive();

// Object block pieces; calling one with no export open is a programming
// error (asserted).
void writeTransform();
void writeMaterial();

// Whole blocks, written by the camera, the view and the two primitives while
// an export is open (the same contract).
void writeRayCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                    double lookZ);
// Attenuation is read back from GL for light (GL_LIGHT0, GL_LIGHT1).
void writeRayPointLight(unsigned light, const float position[4], const float diffuse[4]);
// A unit sphere scaled by radius, under the current modelview matrix.
void writeRaySphere(double radius);
// A cone from z = 0 to z = height, always written as capped.
void writeRayCone(double height, double baseRadius, double topRadius);
