#include "files/obj_encoding.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/c_locale.h"
#include "files/mesh_encoding.h"
#include "files/mesh_names.h"

namespace {

// The figure's unit in metres, as in the glTF file.
constexpr double kMetresPerUnit = 0.1;

// Text appended at a cursor into one buffer, reserved for the whole file and
// grown only when a line would not fit: printf's "%.Ng" through to_chars,
// which gives the same characters without the locale or a format string.
class ObjText {
 public:
  ObjText(std::string& out, std::size_t reserve) : out_(out) {
    out_.clear();
    out_.resize(reserve);
  }
  ~ObjText() { out_.resize(at_); }
  ObjText(const ObjText&) = delete;
  ObjText& operator=(const ObjText&) = delete;

  // Room for a line of at most n characters.
  void line(std::size_t n) {
    if (at_ + n > out_.size()) out_.resize(2 * (at_ + n));
  }
  void text(const char* s, std::size_t n) {
    line(n);
    std::memcpy(&out_[at_], s, n);
    at_ += n;
  }
  void text(const std::string& s) { text(s.data(), s.size()); }
  void ch(char c) { out_[at_++] = c; }
  void number(double v, int precision) {
    char* p = &out_[at_];
    at_ = std::to_chars(p, p + 32, v, std::chars_format::general, precision).ptr - out_.data();
  }
  void number(std::size_t v) {
    char* p = &out_[at_];
    at_ = std::to_chars(p, p + 24, v).ptr - out_.data();
  }

 private:
  std::string& out_;
  std::size_t at_ = 0;
};

}  // namespace

void encodeObj(const std::vector<WorldPiece>& pieces, const std::vector<std::string>& joints,
               double ground, const std::string& mtlName, std::string& obj, std::string& mtl) {
  std::vector<Color> materials;
  auto materialOf = [&](const WorldPiece& p) {
    const Color c = mainColor(p);
    for (std::size_t i = 0; i < materials.size(); ++i)
      if (materials[i] == c) return i;
    materials.push_back(c);
    return materials.size() - 1;
  };
  std::vector<std::string> pieceNames;
  std::size_t vertices = 0, triangles = 0;
  for (const WorldPiece& p : pieces) {
    pieceNames.push_back(p.name);
    vertices += p.geometry.vertexCount();
    triangles += p.geometry.triangleCount();
  }
  const std::vector<std::string> names = uniquePieceNames(pieceNames, joints);
  // Readers take colours on some vertex lines only as colours out of place,
  // so once one piece has them every vertex gets one: its material's.
  bool colours = false;
  for (const WorldPiece& p : pieces) colours = colours || p.vertexColors;

  // A vertex and its normal about 100 characters, a face about 40.
  ObjText out(obj, 128 + 110 * vertices + 48 * triangles);
  out.text("# Quorin Modeler figure\nmtllib " + mtlName + "\n");
  std::size_t base = 1;  // OBJ counts vertices from 1, across objects
  constexpr std::size_t kLongestLine = 6 * 32 + 16;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const WorldPiece& p = pieces[i];
    const MeshGeometry& g = p.geometry;
    // A name without spaces, which readers take as the end of the name.
    std::string name = names[i];
    for (char& c : name)
      if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    out.text("o " + name + "\nusemtl colour_");
    out.line(kLongestLine);
    out.number(materialOf(p));
    out.ch('\n');
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      const double* x = &g.positions[3 * v];
      out.line(kLongestLine);
      out.ch('v');
      out.ch(' ');
      out.number(x[0] * kMetresPerUnit, 7);
      out.ch(' ');
      out.number((x[1] - ground) * kMetresPerUnit, 7);
      out.ch(' ');
      out.number(x[2] * kMetresPerUnit, 7);
      if (colours) {
        const float* c = p.vertexColors ? &g.colors[4 * v] : p.color.data();
        for (int k = 0; k < 3; ++k) {
          out.ch(' ');
          out.number(c[k], 4);
        }
      }
      out.ch('\n');
    }
    const std::vector<float> normals = unitNormals(g.normals);
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      out.line(kLongestLine);
      out.ch('v');
      out.ch('n');
      for (int k = 0; k < 3; ++k) {
        out.ch(' ');
        out.number(normals[3 * v + k], 6);
      }
      out.ch('\n');
    }
    for (std::size_t t = 0; t < g.triangles.size(); t += 3) {
      out.line(kLongestLine);
      out.ch('f');
      for (int k = 0; k < 3; ++k) {
        const std::size_t index = base + g.triangles[t + k];
        out.ch(' ');
        out.number(index);
        out.ch('/');
        out.ch('/');
        out.number(index);
      }
      out.ch('\n');
    }
    base += g.vertexCount();
  }

  const ScopedCLocale cLocale;
  char line[160];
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
