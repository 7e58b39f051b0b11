/*
 * Writes one frame's camera, lights, spheres and cones as text blocks of a ray scene.
 * beginRayExport opens the file and writes its header, the recorder overrides add blocks while the
 * export is open, and endRayExport commits it. All text goes through print, which fixes the number
 * format. Object blocks are pieced together: writeTransform opens a bracket that the sphere or
 * cone writer closes after the material.
 */
#include "draw/ray_export.h"

#include <GL/gl.h>

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "common/c_locale.h"
#include "draw/draw_state.h"

namespace {

// Process-wide because the policy is the program's (warnRayExportOnce), not
// one export's.
bool warnOnce = false;
// Set by the first beginRayExport whether or not warnOnce is on yet, so a warning printed before
// warnRayExportOnce counts as the one allowed.
bool warned = false;

}  // namespace

void warnRayExportOnce() { warnOnce = true; }

RayRecorder::~RayRecorder() = default;

// Being an assert, this does nothing under NDEBUG; the recorder overrides test exporting()
// themselves before they write.
void RayRecorder::requireOpen() const {
  assert(file_.isOpen() && "a ray block is written only while an export is open");
}

// Every write of the file goes through here so that "%f" keeps its '.'.
// Errors stick to the stream and are reported by endRayExport.
void RayRecorder::print(const char* format, ...) {
  requireOpen();
  std::FILE* f = file_.stream();
  // Must be in force before vfprintf and lasts until the return. Under a locale with a decimal
  // comma, 0.5 would come out as 0,5 and run into the commas that separate the numbers.
  ScopedCLocale c;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
}

bool RayRecorder::beginRayExport(const char* path) {
  if (!warnOnce || !warned) std::fprintf(stderr, "Warning: Ray file may render differently.\n");
  warned = true;
  if (!path) return false;
  // The earlier export is committed rather than dropped, before file_ is opened for the new path.
  if (file_.isOpen()) endRayExport();
  if (!file_.open(path)) {
    errno = file_.error();
    return false;
  }
  print("QXT-raytracer 1.0\n\n");
  return true;
}

bool RayRecorder::endRayExport() {
  if (!file_.isOpen()) return false;
  if (file_.commit()) return true;
  errno = file_.error();
  return false;
}

// A translation by (1, 2, 3) sits in m[12] to m[14] and so ends the first three rows. The bracket
// of "transform(" stays open for the object that must follow.
void RayRecorder::writeTransform() {
  requireOpen();
  double m[16] = {};  // stays zero when no GL context is current
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  // GL's array is column-major; the file wants rows.
  print(
      "transform(\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, "
      "%f),\n",
      m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14], m[3], m[7], m[11],
      m[15]);
}

// The values come from DrawState, not from GL's material, and only three components of each colour
// are written.
void RayRecorder::writeMaterial() {
  requireOpen();
  const DrawState* s = DrawState::Instance();
  print(
      "material={\n\tdiffuse = (%f, %f, %f);\n\tambient = (%f, %f, %f);\n\tspecular = (%f, %f, "
      "%f);\n\tshininess = %f; }\n",
      s->diffuse[0], s->diffuse[1], s->diffuse[2], s->ambient[0], s->ambient[1], s->ambient[2],
      s->specular[0], s->specular[1], s->specular[2], s->shininess);
}

void RayRecorder::writeRayCamera(double eyeX, double eyeY, double eyeZ, double lookX,
                                 double lookY, double lookZ) {
  print(
      "camera {\n\tposition = (%f, %f, %f);\n\tlook_at = (%f, %f, %f);\n\taspectratio = 1\n\tfov "
      "= 30; }\n\n",
      eyeX, eyeY, eyeZ, lookX, lookY, lookZ);
}

void RayRecorder::writeRayPointLight(unsigned light, const float position[4],
                                     const float diffuse[4]) {
  requireOpen();
  // These zeros are what the file gets if GL writes nothing into them.
  float constant = 0, linear = 0, quadratic = 0;
  glGetLightfv(light, GL_CONSTANT_ATTENUATION, &constant);
  glGetLightfv(light, GL_LINEAR_ATTENUATION, &linear);
  glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &quadratic);
  print("point_light {\n\tposition = (%f, %f, %f);\n\tcolor = (%f, %f, %f);\n\t", position[0],
        position[1], position[2], diffuse[0], diffuse[1], diffuse[2]);
  print(
      "constant_attenuation_coeff = %f;\n\tlinear_attenuation_coeff = "
      "%f;\n\tquadratic_attenuation_coeff = %f; }\n",
      constant, linear, quadratic);
}

void RayRecorder::writeRaySphere(double radius) {
  writeTransform();
  print("scale(%f,%f,%f,sphere {\n", radius, radius, radius);
  writeMaterial();
  // Closes the sphere's brace, then the brackets of scale and transform. A cone has no scale and
  // needs one bracket fewer.
  print("}))\n\n");
}

void RayRecorder::writeRayCone(double height, double baseRadius, double topRadius) {
  writeTransform();
  print("cone { height=%f; bottom_radius=%f; top_radius=%f; capped = true; \n", height,
        baseRadius, topRadius);
  writeMaterial();
  print("})\n\n");
}

void RayRecorder::camera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                         double lookZ) {
  if (exporting()) writeRayCamera(eyeX, eyeY, eyeZ, lookX, lookY, lookZ);
}

void RayRecorder::light(unsigned id, const float position[4], const float diffuse[4]) {
  if (exporting()) writeRayPointLight(id, position, diffuse);
}

// With no export open the answer is false, so renderSphere goes on to draw the sphere itself.
bool RayRecorder::sphere(double radius) {
  if (!exporting()) return false;
  writeRaySphere(radius);
  return true;
}

bool RayRecorder::cylinder(double height, double baseRadius, double topRadius) {
  if (!exporting()) return false;
  writeRayCone(height, baseRadius, topRadius);
  return true;
}
