#include "files/obj_encoding.h"

#include <cctype>
#include <cstdio>

#include "common/c_locale.h"
#include "files/mesh_encoding.h"

void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl, const std::function<void(int, int)>& progress) {
  const ScopedCLocale cLocale;
  const std::vector<WorldPiece> pieces = worldPieces(frame);
  std::vector<Color> materials;
  auto materialOf = [&](const WorldPiece& p) {
    const Color c = p.vertexColors ? kPaintedBase : p.color;
    for (std::size_t i = 0; i < materials.size(); ++i)
      if (materials[i] == c) return i;
    materials.push_back(c);
    return materials.size() - 1;
  };

  obj = "# Quorin Modeler figure\nmtllib " + mtlName + "\n";
  char line[160];
  std::size_t base = 1;  // OBJ counts vertices from 1, across objects
  // Readers take colours on some vertex lines only as colours out of place,
  // so once one piece has them every vertex gets one: its material's.
  bool colours = false;
  for (const WorldPiece& p : pieces) colours = colours || p.vertexColors;
  int done = 0;
  for (const WorldPiece& p : pieces) {
    const MeshGeometry& g = p.geometry;
    // A name without spaces, which readers take as the end of the name.
    std::string name = p.name;
    for (char& c : name)
      if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    std::snprintf(line, sizeof line, "o %s\nusemtl colour_%zu\n", name.c_str(), materialOf(p));
    obj += line;
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      const double* x = &g.positions[3 * v];
      if (colours) {
        const float* c = p.vertexColors ? &g.colors[4 * v] : p.color.data();
        std::snprintf(line, sizeof line, "v %.7g %.7g %.7g %.4g %.4g %.4g\n", x[0], x[1], x[2],
                      linearFromSrgb(c[0]), linearFromSrgb(c[1]), linearFromSrgb(c[2]));
      } else {
        std::snprintf(line, sizeof line, "v %.7g %.7g %.7g\n", x[0], x[1], x[2]);
      }
      obj += line;
    }
    const std::vector<float> normals = unitNormals(g.normals);
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      std::snprintf(line, sizeof line, "vn %.6g %.6g %.6g\n", normals[3 * v], normals[3 * v + 1],
                    normals[3 * v + 2]);
      obj += line;
    }
    for (std::size_t t = 0; t < g.triangles.size(); t += 3) {
      const std::size_t a = base + g.triangles[t], b = base + g.triangles[t + 1],
                        c = base + g.triangles[t + 2];
      std::snprintf(line, sizeof line, "f %zu//%zu %zu//%zu %zu//%zu\n", a, a, b, b, c, c);
      obj += line;
    }
    base += g.vertexCount();
    if (progress) progress(++done, static_cast<int>(pieces.size()));
  }

  mtl = "# Quorin Modeler figure\n";
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const Color c = linearColor(materials[i]);  // as other exporters write Kd
    std::snprintf(
        line, sizeof line,
        "newmtl colour_%zu\nKa %.6g %.6g %.6g\nKd %.6g %.6g %.6g\nKs 0 0 0\nd %.6g\nillum 1\n", i,
        c[0], c[1], c[2], c[0], c[1], c[2], c[3]);
    mtl += line;
  }
}
