// The ray export of real frames drawn in a real GL context, and the File
// menu's Save Raytracer File command with its chooser and alerts answered
// from inside the toolkit's own event loop.

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/draw/ray_text.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "draw/draw_state.h"
#include "draw/primitives.h"
#include "draw/ray_export.h"
#include "view/modeler_view.h"
#include "tests/support/fl_wait.h"
#include "tests/support/scratch.h"

namespace {

using scratch::readFile;

const char kHeaderCamera[] =
    "QXT-raytracer 1.0\n"
    "\n"
    "camera {\n"
    "\tposition = (0.000000, 4.000000, 20.000000);\n"
    "\tlook_at = (0.000000, 0.000000, 0.000000);\n"
    "\taspectratio = 1\n"
    "\tfov = 30; }\n"
    "\n";
const std::string kHeaderCameraLights = std::string(kHeaderCamera) + kRayLightBlocks;

const char kMaterial[] =
    "material={\n"
    "\tdiffuse = (0.500000, 0.500000, 0.500000);\n"
    "\tambient = (0.000000, 0.000000, 0.000000);\n"
    "\tspecular = (1.000000, 1.000000, 1.000000);\n"
    "\tshininess = 0.500000; }\n";

// A sphere of radius 0.5 moved to (1, 2, 3), then a cone of height 2 and base
// radius 0.5 at the origin, seen from (0, 4, 20).
const std::string kSphereAndConeScene = kHeaderCameraLights +
                                        "transform(\n"
                                        "\t(1.000000, 0.000000, 0.000000, 1.000000),\n"
                                        "\t(0.000000, 1.000000, 0.000000, 2.000000),\n"
                                        "\t(0.000000, 0.000000, 1.000000, 3.000000),\n"
                                        "\t(0.000000, 0.000000, 0.000000, 1.000000),\n"
                                        "scale(0.500000,0.500000,0.500000,sphere {\n" +
                                        kMaterial +
                                        "}))\n"
                                        "\n"
                                        "transform(\n"
                                        "\t(1.000000, 0.000000, 0.000000, 0.000000),\n"
                                        "\t(0.000000, 1.000000, 0.000000, 0.000000),\n"
                                        "\t(0.000000, 0.000000, 1.000000, 0.000000),\n"
                                        "\t(0.000000, 0.000000, 0.000000, 1.000000),\n"
                                        "cone { height=2.000000; bottom_radius=0.500000; "
                                        "top_radius=0.000000; capped = true; \n" +
                                        kMaterial +
                                        "})\n"
                                        "\n";

void drawSphereAndCone() {
  glTranslated(1, 2, 3);
  renderSphere(0.5);
  glLoadIdentity();
  renderCylinder(2, 0.5, 0);
}

// A model view whose scene is whatever the test puts in.
class SceneView : public ModelerView {
 public:
  SceneView() : ModelerView(0, 0, 120, 90, "scene") {
    camera->eye = {0, 4, 20};
    camera->lookAt = {0, 0, 0};
    camera->up = {0, 1, 0};
    camera->dirty = false;
  }
  void draw() override {
    ModelerView::draw();
    if (scene) scene();
  }
  std::function<void()> scene = drawSphereAndCone;
};

class RayFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    view = new SceneView();
    view->show();
    // Drawn once, so its context is set up.
    for (int i = 0; i < 400 && !view->valid(); ++i) Fl::wait(0.01);
  }

  void SetUp() override { view->scene = drawSphereAndCone; }

  // Exports one frame of view as the command does.
  std::string exportFrame(ModelerView* v) {
    const std::string path = dir + "/frame.ray";
    testing::internal::CaptureStderr();
    RayRecorder ray;
    EXPECT_TRUE(ray.beginRayExport(path.c_str()));
    v->make_current();
    {
      const RecordingScope recording(ray);
      v->draw();
    }
    EXPECT_TRUE(ray.endRayExport());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kRayWarning);
    return readFile(path);
  }

  std::vector<std::string> entries() const { return scratchDir.entries(); }

  static SceneView* view;
  scratch::Dir scratchDir{"quorin-rayframe"};
  const std::string& dir = scratchDir.path();
};
SceneView* RayFrame::view = nullptr;

TEST_F(RayFrame, SphereAndConeSceneByteForByte) {
  EXPECT_EQ(exportFrame(view), kSphereAndConeScene);
}

TEST_F(RayFrame, FrameWithoutPrimitivesHoldsCameraAndLightsOnly) {
  view->scene = nullptr;
  EXPECT_EQ(exportFrame(view), kHeaderCameraLights);

  // A fresh camera from its own parameters: the start-up view.
  ModelerView plain(0, 0, 64, 64, "plain");
  plain.show();
  fl_test::waitUntil([&] { return plain.shown(); }, "the plain view shown");
  std::string expected = kHeaderCameraLights;
  const std::string eyeLine = "\tposition = (0.000000, 4.000000, 20.000000);";
  expected.replace(expected.find(eyeLine), eyeLine.size(),
                   "\tposition = (0.000002, 3.973387, 19.601332);");
  EXPECT_EQ(exportFrame(&plain), expected);
  plain.hide();
}

TEST_F(RayFrame, NonUniformScaleGoesIntoTheTransform) {
  view->scene = [] {
    glScaled(2, 1, 0.5);
    renderSphere(0.25);
  };
  const std::string text = exportFrame(view);
  EXPECT_NE(text.find("transform(\n"
                      "\t(2.000000, 0.000000, 0.000000, 0.000000),\n"
                      "\t(0.000000, 1.000000, 0.000000, 0.000000),\n"
                      "\t(0.000000, 0.000000, 0.500000, 0.000000),\n"
                      "\t(0.000000, 0.000000, 0.000000, 1.000000),\n"
                      "scale(0.250000,0.250000,0.250000,sphere {\n"),
            std::string::npos)
      << text;
}

// The command, with the chooser and any alert answered by a timer that runs
// inside their modal loops.
struct Answers {
  std::string chooserPath;            // empty: cancel the chooser
  std::vector<std::string> choosers;  // the pattern of each chooser seen
  std::vector<std::string> alerts;    // the texts of each alert, "|" between
};
Answers* gAnswers = nullptr;

void collectLabels(Fl_Group* group, std::string& out) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* w = group->child(i);
    // The icon's one-character label is left out.
    if (w->visible() && w->label() && std::string(w->label()).size() > 1)
      out += (out.empty() ? "" : "|") + std::string(w->label());
    if (Fl_Group* g = w->as_group()) collectLabels(g, out);
  }
}

// The chooser's show() runs the event loop before it returns (to draw its
// preview), so under load a tick can answer it there; show() then maps it
// again, still holding that answer, and it is answered again. A new chooser
// starts at its directory, never at the answer, so only that one counts.
bool holdsAnswer(Fl_File_Chooser* chooser, const std::string& answer) {
  const char* now = chooser->value();
  return answer.empty() ? !now || !*now : now && answer == now;
}

void answerModalWindows(void*) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    if (!w->shown() || !w->modal()) continue;
    if (w->label() && std::string(w->label()) == "Save RAY File") {
      auto* chooser = static_cast<Fl_File_Chooser*>(w->user_data());
      if (!holdsAnswer(chooser, gAnswers->chooserPath))
        gAnswers->choosers.push_back(chooser->filter());
      if (gAnswers->chooserPath.empty()) {
        w->do_callback();  // the close box: a cancel
      } else {
        chooser->value(gAnswers->chooserPath.c_str());
        chooser->hide();
      }
    } else {
      std::string text;
      collectLabels(w, text);
      gAnswers->alerts.push_back(text);
      w->hide();
    }
    break;
  }
  Fl::repeat_timeout(0.05, answerModalWindows);
}

// A GL window that draws nothing of its own (the toolkit insists on a draw).
class BlankGlWindow : public Fl_Gl_Window {
 public:
  using Fl_Gl_Window::Fl_Gl_Window;
  void draw() override {}
};

TEST_F(RayFrame, SaveRaytracerFileCommand) {
  ModelerApplication app;
  ModelerShell shell(app, app);
  shell.view = view;
  // Another GL context current when the command starts: the frame must
  // still be read back from the view's own.
  BlankGlWindow other(0, 0, 32, 32, "other");
  other.show();
  fl_test::waitUntil([&] { return other.shown(); }, "the other view shown");
  other.make_current();
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 7);

  const std::string good = dir + "/scene.ray";
  const struct {
    const char* name;
    std::string path;
    std::function<void()> duringFrame;
    std::vector<std::string> alerts;
    bool warns;
  } cases[] = {
      {"cancel", "", nullptr, {}, false},
      {"no such directory",
       dir + "/missing/scene.ray",
       nullptr,
       {"Error opening file.\n" + dir + "/missing/scene.ray: No such file or directory|Close"},
       true},
      {"written", good, nullptr, {}, true},
      // A FIFO that takes the name while the frame is drawn stays a FIFO.
      {"a FIFO",
       dir + "/fifo.ray",
       [this] { mkfifo((dir + "/fifo.ray").c_str(), 0644); },
       {"Error writing file.\n" + dir + "/fifo.ray: not a regular file|Close"},
       true},
      // The name is taken by a directory while the frame is drawn.
      {"not moved into place",
       dir + "/late.ray",
       [this] { mkdir((dir + "/late.ray").c_str(), 0755); },
       {"Error writing file.\n" + dir + "/late.ray: Is a directory|Close"},
       true},
  };
  Fl::add_timeout(0.05, answerModalWindows);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    answers.chooserPath = c.path;
    gAnswers = &answers;
    view->scene = [&] {
      // Only the export's frame: the view may also redraw while the chooser is up.
      if (c.duringFrame && recordingFrame()) c.duringFrame();
      drawSphereAndCone();
    };
    other.make_current();
    testing::internal::CaptureStderr();
    saveRayFileCallback(shell.menuBar, &shell);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.warns ? std::string(kRayWarning) : "");
    EXPECT_EQ(answers.choosers, std::vector<std::string>{"*.ray"});
    EXPECT_EQ(answers.alerts, c.alerts);
    EXPECT_FALSE(recordingFrame());
  }
  Fl::remove_timeout(answerModalWindows);
  gAnswers = nullptr;
  EXPECT_EQ(readFile(good), kSphereAndConeScene);
  std::vector<std::string> left = entries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"fifo.ray", "late.ray", "scene.ray"}));
  other.hide();
  delete shell.mainWindow;  // and with it the widgets inside
  delete shell.modelWindow;
}

}  // namespace
