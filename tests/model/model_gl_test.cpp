// The character in a real GL context: colours of its parts at projected
// points in each draw mode, display lists compiled once, and the primitives
// of a frame as a ray export writes them.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "common/controls.h"
#include "common/transform.h"
#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "draw/ray_export.h"
#include "model/zemmo_model.h"
#include "tests/support/fl_wait.h"
#include "tests/support/scratch.h"

// The test links with -Wl,--wrap for the display-list entry points, so it
// sees every list compiled (the model's and the primitives'); each call is
// passed on to GL.
namespace {
int gListsCompiled = 0;
std::vector<GLuint> gCompiledLists;
}  // namespace

extern "C" {
void __real_glNewList(GLuint list, GLenum mode);
void __wrap_glNewList(GLuint list, GLenum mode) {
  ++gListsCompiled;
  gCompiledLists.push_back(list);
  __real_glNewList(list, mode);
}
}

namespace {

// The running test's application (Character::SetUp).
std::unique_ptr<ModelerApplication> gApp;
ModelerApplication* app() { return gApp.get(); }

struct Point {
  double x, y, z;
};

// A point of a transform's own frame, carried to the world.
Point carry(const Transform& t, const Point& p) {
  const double in[3] = {p.x, p.y, p.z};
  double out[3];
  t.applyPoint(in, out);
  return {out[0], out[1], out[2]};
}

enum class Look { Background, Skin, Blue, Red, White, Brown, Black, Iris, Other };

const char* lookName(Look l) {
  static const char* names[] = {"background", "skin",  "blue", "red",  "white",
                                "brown",      "black", "iris", "other"};
  return names[static_cast<int>(l)];
}

// Classifies a lit pixel by hue and brightness. Brown and skin share their
// hue (brown is skin at half strength), so brightness splits them.
Look classify(const unsigned char* p, bool covered) {
  const double r = p[0], g = p[1], b = p[2];
  if (!covered) return Look::Background;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 40) return Look::Black;
  if (lo > 140 && hi - lo < 30) return Look::White;
  if (b > 100 && r < 0.2 * b && g < 0.2 * b) return Look::Blue;
  if (b > 100 && r >= 0.2 * b && r < 0.45 * b && g >= 0.3 * b && g < 0.6 * b) return Look::Iris;
  if (r > 100 && g < 0.2 * r && b < 0.2 * r) return Look::Red;
  if (g > 0.6 * r && g < 0.85 * r && b > 0.35 * r && b < 0.65 * r) {
    if (r > 165) return Look::Skin;
    if (r > 40 && r < 150) return Look::Brown;
  }
  return Look::Other;
}

// One frame read back from the back buffer, with the matrices it was drawn
// with, so that model points can be projected onto it.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // bottom row first, as GL reads it
  std::vector<float> depth;
  double projection[16];
  double modelview[16];
  int viewport[4];

  bool project(const Point& p, int& px, int& py) const {
    double wx, wy, wz;
    if (!gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz)) return false;
    px = static_cast<int>(std::floor(wx));
    py = static_cast<int>(std::floor(wy));
    return px >= 0 && py >= 0 && px < width && py < height;
  }
  Look lookAt(int px, int py) const {
    const size_t i = static_cast<size_t>(py) * width + px;
    return classify(&rgb[3 * i], depth[i] < 1.0f);
  }
  // Whether some pixel within radius of the projection of p looks so.
  bool showsNear(const Point& p, Look look, int radius, std::string& seen) const {
    int px, py;
    if (!project(p, px, py)) {
      seen = "outside the view";
      return false;
    }
    seen = std::string(lookName(lookAt(px, py))) + " at " + std::to_string(px) + "," +
           std::to_string(height - 1 - py) + " ";
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = px + dx, y = py + dy;
        if (x >= 0 && y >= 0 && x < width && y < height && lookAt(x, y) == look) return true;
      }
    const unsigned char* c = &rgb[3 * (static_cast<size_t>(py) * width + px)];
    seen +=
        " (" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
    return false;
  }
  int countNear(const Point& p, Look look, int radius) const {
    int px, py, n = 0;
    if (!project(p, px, py)) return 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (lookAt(std::clamp(px + dx, 0, width - 1), std::clamp(py + dy, 0, height - 1)) == look)
          ++n;
    return n;
  }
};

// One object block of a ray export.
struct RayObject {
  bool sphere;
  double rows[4][4];  // as written: row i holds m[i], m[4+i], m[8+i], m[12+i]
  double size[3];     // sphere: radius x3; cone: height, bottom and top radius
  Point origin() const { return {rows[0][3], rows[1][3], rows[2][3]}; }
  Transform transform() const {
    Transform t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t.m[4 * c + r] = rows[r][c];
    return t;
  }
};

std::vector<RayObject> parseObjects(const std::string& path) {
  std::ifstream in(path);
  std::vector<RayObject> objects;
  std::string line;
  while (std::getline(in, line)) {
    if (line != "transform(") continue;
    RayObject o{};
    for (auto& row : o.rows) {
      std::getline(in, line);
      std::sscanf(line.c_str(), "\t(%lf, %lf, %lf, %lf),", &row[0], &row[1], &row[2], &row[3]);
    }
    std::getline(in, line);
    o.sphere = line.rfind("scale(", 0) == 0;
    if (o.sphere)
      std::sscanf(line.c_str(), "scale(%lf,%lf,%lf,", &o.size[0], &o.size[1], &o.size[2]);
    else
      std::sscanf(line.c_str(), "cone { height=%lf; bottom_radius=%lf; top_radius=%lf;", &o.size[0],
                  &o.size[1], &o.size[2]);
    objects.push_back(o);
  }
  return objects;
}

// Control values to set for a case, as (index, value) pairs.
using Settings = std::vector<std::pair<int, double>>;

class Character : public ::testing::Test {
 protected:
  // Each test its own application and model, whose first frame it waits for.
  void SetUp() override {
    gListsCompiled = 0;
    gCompiledLists.clear();
    gApp = std::make_unique<ModelerApplication>();
    app()->Init(createModel, characterControls(), ControlIndexCount);
    app()->Shell()->Show();
    fl_test::waitUntil([] { return app()->Shell()->view->shown(); }, "the view shown");
    // Let the toolkit draw the first frame, which compiles the lists.
    for (int i = 0; i < 400 && gListsCompiled == 0; ++i) Fl::wait(0.05);
    model = static_cast<ZemmoModel*>(app()->Shell()->view);
    reset();
  }

  static void reset() {
    for (int i = 0; i < ControlIndexCount; ++i)
      app()->SetControlValue(i, characterControls()[i].value);
    model->pose = CharacterPose{};
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
    setCamera(3.14159265f, 0.2f, -20, {0, 0, 0});
  }
  void TearDown() override {
    reset();
    gApp.reset();
  }

  static void setCamera(float azimuth, float elevation, float dolly, Vec3f lookAt) {
    model->camera->setAzimuth(azimuth);
    model->camera->setElevation(elevation);
    model->camera->setDolly(dolly);
    model->camera->setLookAt(lookAt);
  }

  static void apply(const Settings& settings) {
    for (const auto& [index, value] : settings) app()->SetControlValue(index, value);
  }

  // Draws one frame into the back buffer and reads it back.
  static Frame frame() {
    model->make_current();
    model->draw();
    glFinish();
    Frame f;
    f.width = model->w();
    f.height = model->h();
    f.rgb.resize(static_cast<size_t>(f.width) * f.height * 3);
    f.depth.resize(static_cast<size_t>(f.width) * f.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, f.width, f.height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
    glReadPixels(0, 0, f.width, f.height, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
    glGetDoublev(GL_PROJECTION_MATRIX, f.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, f.modelview);
    glGetIntegerv(GL_VIEWPORT, f.viewport);
    return f;
  }

  // The object blocks of one exported frame.
  static std::vector<RayObject> exportedObjects() {
    scratch::Dir dir("quorin-model");
    const std::string path = dir.file("frame.ray");
    model->make_current();
    RayRecorder ray;
    EXPECT_TRUE(ray.beginRayExport(path.c_str()));
    {
      const RecordingScope recording(ray);
      model->draw();
    }
    EXPECT_TRUE(ray.endRayExport());
    return parseObjects(path);
  }

  static ZemmoModel* model;
};
ZemmoModel* Character::model = nullptr;

// Block indexes of the start-up frame: body 4, each leg 5, each arm 21.
constexpr int kBelly = 3;
constexpr int kLeftLeg = 4;
constexpr int kRightLeg = 9;
constexpr int kLeftArm = 14;
constexpr int kRightArm = 35;
constexpr int kBlockCount = 56;

// The frame the figure draws a piece's first part in, from one traced drawing.
Transform pieceFrame(ZemmoModel& model, const std::string& piece) {
  const FigureRecording recording = model.traceFigure();
  for (const RecordedPart& part : recording.parts)
    if (part.piece == piece) return recording.nodeMatrix(part.node);
  ADD_FAILURE() << "no piece " << piece;
  return Transform();
}

// The vertex of clay whose colour passes keep and that lies nearest target,
// in the clay's own frame, carried to the world by frame.
Point vertexNear(const Clay& clay, const Transform& frame, const Vec3d& target,
                 const std::function<bool(const float*)>& keep) {
  int best = -1;
  double bestDistance = 1e300;
  for (int i = 0; i < clay.vertexCount; ++i) {
    if (!keep(&clay.colors[4 * i])) continue;
    const Vec3d& v = clay.vertices[i];
    const double d = std::hypot(v.x - target.x, v.y - target.y, v.z - target.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  const Vec3d& v = clay.vertices[best];
  return carry(frame, {v.x, v.y, v.z});
}

struct Probe {
  const char* part;
  Point point;
  Look look;
};

TEST_F(Character, PartsShowTheirColoursInEveryDrawMode) {
  struct View {
    const char* name;
    float azimuth, elevation, dolly;
    Vec3f lookAt;
    std::vector<Probe> probes;
  };
  model->make_current();
  const std::vector<RayObject> o = exportedObjects();
  ASSERT_EQ(o.size(), static_cast<size_t>(kBlockCount));
  auto shoeToe = [&](int leg) { return carry(o[leg + 4].transform(), {0, 1.5, 0.8}); };
  const Transform head = pieceFrame(*model, "head");
  auto isBlack = [](const float* c) { return c[0] == 0 && c[1] == 0 && c[2] == 0; };
  auto isIris = [](const float* c) { return c[0] == 0.3f && c[1] == 0.4f && c[2] == 1.0f; };
  auto isWhite = [](const float* c) { return c[0] > 0.97f && c[1] > 0.97f; };
  // The outer moustache dab (the nose hides the middle ones); the eyes'
  // front poles, flattened back to their centres by the recipe.
  const Point moustache = vertexNear(model->clay.head, head, {1.4, -1.306, 2.104}, isBlack);
  const Point rightPupil =
      vertexNear(model->clay.eye, pieceFrame(*model, "right eye"), {0, 0, 0}, isBlack);
  const Point leftPupil =
      vertexNear(model->clay.eye, pieceFrame(*model, "left eye"), {0, 0, 0}, isBlack);
  const Point rightIris =
      vertexNear(model->clay.eye, pieceFrame(*model, "right eye"), {0, 0.15, 0}, isIris);
  const Point leftWhite =
      vertexNear(model->clay.eye, pieceFrame(*model, "left eye"), {0, 0.35, 0.1}, isWhite);

  std::vector<View> views = {
      {"whole figure",
       3.14159265f,
       0.2f,
       -45,
       {0, -1, 0},
       {
           {"belly", o[kBelly].origin(), Look::Blue},
           {"left thigh", {-1, -5.5, 0}, Look::Blue},
           {"right shin", {1, -7, 0}, Look::Blue},
           {"left upper arm", carry(o[kLeftArm + 1].transform(), {0, 0, 0.67}), Look::Red},
           {"right forearm", carry(o[kRightArm + 3].transform(), {0, 0, 0.67}), Look::Red},
           {"left hand", o[kLeftArm + 5].origin(), Look::White},
           {"right hand", o[kRightArm + 5].origin(), Look::White},
           {"left shoe", shoeToe(kLeftLeg), Look::Brown},
           {"right shoe", shoeToe(kRightLeg), Look::Brown},
           {"cap", carry(head, {0, 2, 1}), Look::Red},
       }},
      {"face",
       3.14159265f,
       0.2f,
       -10,
       {0, 3.8f, 0},
       {
           {"nose", carry(head, {0, -0.8, 2.8}), Look::Skin},
           {"cheek", carry(head, {1.5, -0.3, 1.8}), Look::Skin},
           {"moustache", moustache, Look::Black},
           {"right pupil", rightPupil, Look::Black},
           {"left pupil", leftPupil, Look::Black},
           {"right iris", rightIris, Look::Iris},
           {"left eye white", leftWhite, Look::White},
           {"cap brim", carry(head, {0, 1.6, 2.2}), Look::Red},
       }},
      {"back of the head",
       0.0f,
       0.3f,
       -14,
       {0, 3.8f, 0},
       {
           {"hair", carry(head, {0, -0.6, -2.2}), Look::Brown},
           {"cap", carry(head, {0, 1.5, -2.2}), Look::Red},
           {"right ear", carry(head, {3.0, -0.3, -0.35}), Look::Skin},
       }},
  };
  for (DrawMode mode : {DrawMode::Normal, DrawMode::FlatShaded, DrawMode::Wireframe}) {
    setDrawMode(mode);
    // Wireframe primitives leave gaps between their lines.
    const int radius = mode == DrawMode::Wireframe ? 3 : 0;
    for (const View& view : views) {
      setCamera(view.azimuth, view.elevation, view.dolly, view.lookAt);
      const Frame f = frame();
      if (view.dolly == -45) {
        EXPECT_EQ(f.countNear(o[kBelly].origin(), Look::Background, 4) > 0,
                  mode == DrawMode::Wireframe)
            << "mode " << static_cast<int>(mode) << ": only wireframe leaves gaps in the trunk";
      }
      for (const Probe& probe : view.probes) {
        std::string seen;
        EXPECT_TRUE(f.showsNear(probe.point, probe.look, radius, seen))
            << "mode " << static_cast<int>(mode) << ", " << view.name << ": " << probe.part
            << " should look " << lookName(probe.look) << ", is " << seen;
      }
    }
  }
}

TEST_F(Character, StandsAtItsPosition) {
  setCamera(3.14159265f, 0.2f, -45, {0, -1, 0});
  apply({{PosX, 3}, {PosY, 1}, {PosZ, -2}});
  const Frame f = frame();
  std::string seen;
  EXPECT_TRUE(f.showsNear({3, -1.25, -1.5}, Look::Blue, 0, seen)) << "moved belly is " << seen;
  EXPECT_TRUE(f.showsNear({0, -2.25, 0.5}, Look::Background, 0, seen))
      << "old belly place is " << seen;
}

TEST_F(Character, ListsAreCompiledOnceAndReplayed) {
  const unsigned nose = model->resources.list(kNoseList), shoe = model->resources.list(kShoeList);
  ASSERT_NE(nose, 0u);
  ASSERT_NE(shoe, 0u);
  const auto compiles = [](unsigned list) {
    return std::count(gCompiledLists.begin(), gCompiledLists.end(), static_cast<GLuint>(list));
  };
  ASSERT_EQ(compiles(nose), 1) << "the first frame compiles the nose";
  ASSERT_EQ(compiles(shoe), 1) << "and the shoe";
  for (int i = 0; i < 40; ++i) {
    setDrawMode(static_cast<DrawMode>(i % 3 + 1));
    setQuality(static_cast<Quality>(i % 4));
    app()->SetControlValue(LeftUpperLeg, i);
    frame();
  }
  Fl::wait(0.05);
  EXPECT_EQ(compiles(nose), 1);
  EXPECT_EQ(compiles(shoe), 1);
  EXPECT_EQ(model->resources.list(kNoseList), nose);
  EXPECT_EQ(model->resources.list(kShoeList), shoe);
  model->make_current();
  EXPECT_TRUE(glIsList(static_cast<GLuint>(nose)));
  EXPECT_TRUE(glIsList(static_cast<GLuint>(shoe)));
}

// The toolkit gives a window shown again a new GL context: the view makes
// its lists and buffers afresh there and draws the frame it drew before.
TEST_F(Character, AWindowShownAgainDrawsTheSameFrame) {
  frame();
  const Frame before = frame();  // the static layer holds the body and head now
  Fl_Window* window = app()->Shell()->modelWindow;
  window->hide();
  fl_test::waitUntil([&] { return !model->shown(); }, "the model window hidden");
  window->show();
  model->show();
  // The toolkit's own first frame in the new window marks the view valid.
  for (int i = 0; i < 400 && !model->valid(); ++i) Fl::wait(0.01);
  ASSERT_TRUE(model->valid()) << "the toolkit drew no frame";
  const Frame after = frame();
  int differ = 0;
  for (size_t i = 0; i < before.rgb.size(); i += 3)
    differ += !std::equal(&before.rgb[i], &before.rgb[i] + 3, &after.rgb[i]);
  EXPECT_EQ(differ, 0);
}

TEST_F(Character, ExportWritesOneBlockPerPrimitiveInDrawingOrder) {
  const std::vector<RayObject> o = exportedObjects();
  ASSERT_EQ(o.size(), static_cast<size_t>(kBlockCount));
  // S: sphere, C: cylinder. Body; each leg; each arm with its hand (palm,
  // thumb, four fingers). The replayed head and shoe lists write nothing.
  const std::string leg = "SCSCS";
  const std::string arm =
      "SCSC"
      "SS"
      "SCS"
      "SCSSCSSCSSCS";
  const std::string expected = "SCSS" + leg + leg + arm + arm;
  std::string kinds;
  for (const RayObject& b : o) kinds += b.sphere ? 'S' : 'C';
  EXPECT_EQ(kinds, expected);
  // The shoulders' sphere under the trunk's x scale.
  const double shoulders[4][4] = {{1.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(o[0].rows[r][c], shoulders[r][c]) << r << "," << c;
  EXPECT_EQ(o[0].size[0], 1.5);
}

// The drawing routines' arguments as the exported transforms and sizes show
// them (six decimals).
TEST_F(Character, DrawingFollowsTheControls) {
  struct Row {
    int block, row;
    double v[4];
  };
  struct Size {
    int block;
    double v[3];
  };
  struct Case {
    const char* name;
    Settings settings;
    std::vector<Row> rows;
    std::vector<Size> sizes;
  };
  const double c80 = 0.173648, s80 = 0.984808, r45 = 0.707107, s60 = 0.866025;
  const Case cases[] = {
      {"initial controls",
       {},
       {{kBelly, 2, {0, 0, 1, 0.5}},
        {kBelly, 1, {0, 1, 0, -2.25}},
        {kLeftLeg, 0, {1, 0, 0, -1}},
        {kLeftLeg, 1, {0, 0, -1, -4}},
        {kRightLeg, 0, {1, 0, 0, 1}},
        {kLeftArm, 0, {0, 0, -1, -2}},
        {kRightArm, 0, {0, 0, 1, 2}}},
       {{0, {1.5, 1.5, 1.5}},
        {1, {3, 1.5, 1.5}},
        {kLeftLeg + 1, {2, 1, 1}},
        {kLeftArm, {0.666667, 0.666667, 0.666667}},
        {kLeftArm + 1, {1.333333, 0.666667, 0.666667}}}},
      {"height 2.5: hips at -3, limbs from 3.5",
       {{Height, 2.5}},
       {{2, 1, {0, 1, 0, -2.5}}, {kLeftLeg, 1, {0, 0, -1, -3}}, {kRightLeg, 1, {0, 0, -1, -3}}},
       {{1, {2.5, 1.5, 1.5}},
        {kLeftLeg + 1, {1.75, 1, 1}},
        {kLeftArm + 1, {1.166667, 0.666667, 0.666667}}}},
      {"chubbiness below 0", {{Chubbiness, -1}}, {{kBelly, 2, {0, 0, 1, 0}}}, {}},
      {"chubbiness beyond the trunk radius", {{Chubbiness, 2}}, {{kBelly, 2, {0, 0, 1, 1.5}}}, {}},
      {"fractional leg angles truncate: thigh -10, knee 20",
       {{LeftUpperLeg, 10.7}, {LeftLowerLeg, -20.3}},
       {{kLeftLeg + 1, 1, {0, c80, -s80, -4}},
        {kLeftLeg + 2, 1, {0, c80, -s80, -4 - 2 * s80}},
        {kLeftLeg + 2, 2, {0, s80, c80, 2 * c80}},
        {kLeftLeg + 3, 1, {0, -c80, -s80, -4 - 2 * s80}}},
       {}},
      {"fractional swing truncates to 45",
       {{LeftArmSwing, 45.5}},
       {{kLeftArm + 1, 0, {r45, 0, -r45, -2}}, {kLeftArm + 1, 2, {r45, 0, r45, 0}}},
       {}},
      {"a swing of -30 mirrors between the arms",
       {{LeftArmSwing, -30}, {RightArmSwing, -30}},
       {{kLeftArm + 1, 0, {-0.5, 0, -s60, -2}}, {kRightArm + 1, 0, {-0.5, 0, s60, 2}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    apply(c.settings);
    const std::vector<RayObject> o = exportedObjects();
    ASSERT_EQ(o.size(), static_cast<size_t>(kBlockCount));
    for (const Row& r : c.rows)
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(o[r.block].rows[r.row][i], r.v[i], 2e-6)
            << "block " << r.block << " row " << r.row << " col " << i;
    for (const Size& s : c.sizes)
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(o[s.block].size[i], s.v[i], 2e-6) << "block " << s.block;
  }
}

TEST_F(Character, DrawAppliesPosesBeforeDrawingAndTicksWalk) {
  apply({{Jump, 12}, {Hug, 90}});
  std::vector<RayObject> o = exportedObjects();
  ASSERT_EQ(o.size(), static_cast<size_t>(kBlockCount));
  // Jump first, then hug over the arms; the frame shows the lifted figure.
  EXPECT_DOUBLE_EQ(app()->ControlValue(PosY), 2.4);
  EXPECT_EQ(app()->ControlValue(LeftArmSwing), 90);
  EXPECT_EQ(app()->ControlValue(LeftUpperLeg), 37);
  EXPECT_NEAR(o[0].origin().y, 2.4, 2e-6);
  EXPECT_EQ(model->pose.lastJump, 12);
  EXPECT_EQ(model->pose.lastHug, 90);

  // A fractional Jump from a position file lifts once, not on every frame.
  app()->SetControlValue(Jump, 14.5);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_DOUBLE_EQ(app()->ControlValue(PosY), 2.4 + 3 * 2 * 2.5 / 30);

  // The walk continues from the jump pose's thigh, one degree a tick.
  const double thigh = 81 - 14.5 * 110 / 30;
  EXPECT_DOUBLE_EQ(app()->ControlValue(LeftUpperLeg), thigh);
  model->animationTick();
  EXPECT_DOUBLE_EQ(app()->ControlValue(LeftUpperLeg), thigh + 1);
  EXPECT_DOUBLE_EQ(app()->ControlValue(RightUpperLeg), -(thigh + 2));
}

}  // namespace
