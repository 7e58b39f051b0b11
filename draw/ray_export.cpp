#include "draw/ray_export.h"

#include <GL/gl.h>

#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "common/c_locale.h"
#include "common/safe_save.h"
#include "draw/draw_state.h"

namespace {

// The one export: open from beginRayExport to endRayExport. Never destroyed,
// so an export still open at exit is simply dropped.
SafeSave& exportFile() {
  static SafeSave* save = new SafeSave();
  return *save;
}

std::FILE* requireRayFile() {
  std::FILE* f = exportFile().stream();
  assert(f && "a ray block is written only while an export is open");
  return f;
}

// Every write of the file goes through here so that "%f" keeps its '.'.
// Errors stick to the stream and are reported by endRayExport.
__attribute__((format(printf, 1, 2))) void rayPrintf(const char* format, ...) {
  std::FILE* f = requireRayFile();
  ScopedCLocale c;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
}

bool warnOnce = false;
bool warned = false;

}  // namespace

void warnRayExportOnce() { warnOnce = true; }

bool beginRayExport(const char* path) {
  if (!warnOnce || !warned) std::fprintf(stderr, "Warning: Ray file may render differently.\n");
  warned = true;
  if (!path) return false;
  if (exportFile().isOpen()) endRayExport();
  if (!exportFile().open(path)) {
    errno = exportFile().error();
    return false;
  }
  ++DrawState::Instance()->recorders;
  rayPrintf("QXT-raytracer 1.0\n\n");
  return true;
}

bool endRayExport() {
  if (!exportFile().isOpen()) return false;
  --DrawState::Instance()->recorders;
  if (exportFile().commit()) return true;
  errno = exportFile().error();
  return false;
}

bool rayExportActive() { return exportFile().isOpen(); }

void writeTransform() {
  requireRayFile();
  double m[16] = {};  // stays zero when no GL context is current
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  // GL's array is column-major; the file wants rows.
  rayPrintf(
      "transform(\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, %f),\n\t(%f, %f, %f, "
      "%f),\n",
      m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14], m[3], m[7], m[11],
      m[15]);
}

void writeMaterial() {
  requireRayFile();
  const DrawState* s = DrawState::Instance();
  rayPrintf(
      "material={\n\tdiffuse = (%f, %f, %f);\n\tambient = (%f, %f, %f);\n\tspecular = (%f, %f, "
      "%f);\n\tshininess = %f; }\n",
      s->diffuse[0], s->diffuse[1], s->diffuse[2], s->ambient[0], s->ambient[1], s->ambient[2],
      s->specular[0], s->specular[1], s->specular[2], s->shininess);
}

void writeRayCamera(double eyeX, double eyeY, double eyeZ, double lookX, double lookY,
                    double lookZ) {
  rayPrintf(
      "camera {\n\tposition = (%f, %f, %f);\n\tlook_at = (%f, %f, %f);\n\taspectratio = 1\n\tfov "
      "= 30; }\n\n",
      eyeX, eyeY, eyeZ, lookX, lookY, lookZ);
}

void writeRayPointLight(unsigned light, const float position[4], const float diffuse[4]) {
  requireRayFile();
  float constant = 0, linear = 0, quadratic = 0;
  glGetLightfv(light, GL_CONSTANT_ATTENUATION, &constant);
  glGetLightfv(light, GL_LINEAR_ATTENUATION, &linear);
  glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &quadratic);
  rayPrintf("point_light {\n\tposition = (%f, %f, %f);\n\tcolor = (%f, %f, %f);\n\t", position[0],
            position[1], position[2], diffuse[0], diffuse[1], diffuse[2]);
  rayPrintf(
      "constant_attenuation_coeff = %f;\n\tlinear_attenuation_coeff = "
      "%f;\n\tquadratic_attenuation_coeff = %f; }\n",
      constant, linear, quadratic);
}

void writeRaySphere(double radius) {
  writeTransform();
  rayPrintf("scale(%f,%f,%f,sphere {\n", radius, radius, radius);
  writeMaterial();
  rayPrintf("}))\n\n");
}

void writeRayCone(double height, double baseRadius, double topRadius) {
  writeTransform();
  rayPrintf("cone { height=%f; bottom_radius=%f; top_radius=%f; capped = true; \n", height,
            baseRadius, topRadius);
  writeMaterial();
  rayPrintf("})\n\n");
}
