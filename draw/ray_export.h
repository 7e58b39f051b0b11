#pragma once

// The ray scene file written while one frame is drawn. The file is written
// beside its target and moved into place by endRayExport only when every
// write succeeded, so a failed export never replaces an existing file.

// Prints the renders-differently warning, then opens the export and writes
// the header. False when path is null or the file cannot be created.
bool beginRayExport(const char* path);
// Ends the export. True when the file is complete and in place; false when
// a write, the flush, fsync, close or rename failed (the target then keeps
// its old content) or no export was open.
bool endRayExport();
bool rayExportActive();

// Object block pieces; they end the process when no export is open.
void writeTransform();
void writeMaterial();

// The camera block and one point-light block (attenuation read back from GL).
void writeRayCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                    double lookZ);
void writeRayPointLight(unsigned light, const float position[4], const float diffuse[4]);
