// The file commands inside a real FLTK process on a real GL context: the
// choosers and the quality prompt are answered by timers that find their
// windows the way a user would see them, by title.

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/unsaved_work.h"
#include "common/controls.h"
#include "app/file_alert.h"
#include "common/file_names.h"
#include "files/mesh_file.h"
#include "files/frame_capture.h"
#include "files/position_file.h"
#include "files/save_image.h"
#include "tests/support/fl_wait.h"
#include "tests/files/decode.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/hostile_exports.h"
#include "tests/support/hostile_position_files.h"
#include "tests/support/odd_targets.h"
#include "tests/support/scratch.h"
#include "tests/support/startup_pose.h"
#include "view/modeler_view.h"

namespace {

// A frame with known colours in known places: red top left, green top
// right, blue bottom left, black (the clear colour) bottom right.
class QuadView : public ModelerView {
 public:
  using ModelerView::ModelerView;
  void draw() override {
    ModelerView::draw();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    quad(-1, 0, 1, 0, 0);
    quad(0, 0, 0, 1, 0);
    quad(-1, -1, 0, 0, 1);
  }

 private:
  static void quad(float x, float y, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + 1, y);
    glVertex2f(x + 1, y + 1);
    glVertex2f(x, y + 1);
    glEnd();
  }
};

ModelerView* makeQuadView(int x, int y, int w, int h, const char* label) {
  return new QuadView(x, y, w, h, label);
}

std::vector<std::string> gAlerts;
void recordAlert(const char* message) { gAlerts.push_back(message); }

Fl_Window* shownWindow(const char* title) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->shown() && w->label() && std::strcmp(w->label(), title) == 0) return w;
  return nullptr;
}

template <typename T>
T* findChild(Fl_Group* group, const char* label = nullptr) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (T* t = dynamic_cast<T*>(child))
      if (!label || (t->label() && std::strcmp(t->label(), label) == 0)) return t;
    if (Fl_Group* g = child->as_group())
      if (T* t = findChild<T>(g, label)) return t;
  }
  return nullptr;
}

// The toolkit's question window (fl_choice) showing text, or null.
Fl_Window* shownQuestion(const char* text) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->shown() && findChild<Fl_Box>(w, text)) return w;
  return nullptr;
}

// What the user does in a window once it shows up.
struct Answer {
  const char* title;   // or a question's text ("Replace a.png?")
  std::string text;    // file name, quality entry or the question's button
  int filter = -1;     // image chooser's filter index, -1 to leave it
  bool close = false;  // the close box instead of confirming
  std::vector<std::string> ticks{};  // check buttons to set before confirming
  bool answered = false;
  std::string question{};  // the text title points to, when it is made
  // The window answered: under load a later tick can find it still up, not
  // having taken the answer, and answers it again.
  Fl_Window* answeredWindow = nullptr;
};

ModelerShell* gShell = nullptr;  // the running test's

// An answer given from a timer is no event, so a waiting loop would sleep on
// after it; a steady timer keeps the loops turning while a command runs.
void heartbeat(void*) { Fl::repeat_timeout(0.02, heartbeat); }

void answerWhenShown(void* data) {
  Answer* a = static_cast<Answer*>(data);
  Fl_Window* window = shownWindow(a->title);
  Fl_Window* question = window ? nullptr : shownQuestion(a->title);
  Fl::repeat_timeout(0.02, answerWhenShown, data);  // until the command ends
  Fl_Window* shown = window ? window : question;
  if (!shown || (a->answered && shown != a->answeredWindow)) return;
  a->answered = true;
  a->answeredWindow = shown;
  if (question) {
    findChild<Fl_Button>(question, a->text.c_str())->do_callback();
    return;
  }
  if (a->close) {
    Fl::handle(FL_CLOSE, window);
    return;
  }
  if (a->filter >= 0) {
    ModelerShell* shell = gShell;
    const bool mesh = std::strcmp(a->title, "Export Mesh As") == 0;
    (mesh ? shell->meshChooser : shell->imageChooser)->filter_value(a->filter);
  }
  for (const std::string& tick : a->ticks)
    if (Fl_Check_Button* b = findChild<Fl_Check_Button>(window, tick.c_str())) b->value(1);
  if (Fl_File_Input* name = findChild<Fl_File_Input>(window)) {
    name->value(a->text.c_str());
    findChild<Fl_Return_Button>(window)->do_callback();
  } else if (Fl_Int_Input* quality = findChild<Fl_Int_Input>(window)) {
    quality->value(a->text.c_str());
    findChild<Fl_Button>(window, "Ok")->do_callback();
  }
}

// Files other than the given one in a directory (temporary files left behind).
std::vector<std::string> otherFiles(const std::string& dir, const std::string& keep) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != ".." && n != keep) names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

const std::string& kStartupFile = kStartupPositionFile;

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    app->Init(makeQuadView, characterControls(), ControlIndexCount);
    shell = gShell = app->Shell();
    shell->Show();
    fl_test::waitUntil([&] { return shell->view->shown() && shell->mainWindow->shown(); },
                       "both windows shown");
    pump(0.2);
    gAlerts.clear();
    fileAlert = recordAlert;
  }

  static void pump(double seconds) {
    for (double t = 0; t < seconds; t += 0.01) Fl::wait(0.01);
  }

  // Runs a command with its windows answered in order.
  void run(void (ModelerShell::*command)(Fl_Widget*, void*), std::vector<Answer>& answers) {
    for (Answer& a : answers) Fl::add_timeout(0.05, answerWhenShown, &a);
    Fl::add_timeout(0.02, heartbeat);
    (shell->*command)(nullptr, nullptr);
    Fl::remove_timeout(heartbeat);
    for (Answer& a : answers) Fl::remove_timeout(answerWhenShown, &a);
  }
  // The question a save over an existing file asks, answered with Replace.
  static void replaceIfThere(const std::string& path, std::vector<Answer>& answers) {
    struct stat s;
    if (stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return;
    answers.push_back({nullptr, "Replace"});
    answers.back().question = "Replace " + path.substr(path.rfind('/') + 1) + "?";
    answers.back().title = answers.back().question.c_str();
  }
  void savePosition(const std::string& path) {
    std::vector<Answer> a = {{"Save .pos File", path}};
    a.reserve(2);
    replaceIfThere(path, a);
    run(&ModelerShell::SavePositionFile, a);
    EXPECT_TRUE(a[0].answered);
  }
  void openPosition(const std::string& path) {
    std::vector<Answer> a = {{"Open .pos File", path}};
    run(&ModelerShell::OpenPositionFile, a);
    EXPECT_TRUE(a[0].answered);
  }
  // Save Image File with the filter at index filter; quality is the prompt's
  // entry ("" to press Ok unchanged), or null when no prompt is expected.
  bool saveImageAs(const std::string& path, int filter, const char* quality) {
    std::vector<Answer> a = {{"Save Frame As", path, filter}};
    a.reserve(3);
    if (quality) a.push_back({"Enter JPEG quality setting", quality});
    if (quality && !*quality) a.back().text = "95";
    replaceIfThere(path, a);
    run(&ModelerShell::SaveImageFile, a);
    return a[0].answered && (!quality || a[1].answered) &&
           !shownWindow("Enter JPEG quality setting");
  }

  ModelerApplication application;
  ModelerApplication* app = &application;
  ModelerShell* shell = nullptr;
  scratch::Dir scratchDir{"quorin-files"};
  const std::string& dir = scratchDir.path();
};

TEST_F(FileCommands, PositionSavedAtStartup) {
  savePosition(dir + "/start.pos");
  EXPECT_EQ(scratch::readFile(dir + "/start.pos"), kStartupFile);
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(FileCommands, SaveThenOpenChangesNothing) {
  ModelerCamera& camera = *shell->view->camera;
  camera.setAzimuth(0.75f);
  camera.setLookAt({1, 2, 3});
  app->SetControlValue(PosX, 9);  // beyond the slider's maximum: kept as it is
  app->SetControlValue(Height, 3.7);
  const std::string before = formatPositionFile(camera, *app);
  savePosition(dir + "/pose.pos");

  camera = ModelerCamera();
  for (int i = 0; i < ControlIndexCount; ++i) app->SetControlValue(i, -1);
  openPosition(dir + "/pose.pos");
  EXPECT_EQ(formatPositionFile(camera, *app), before);
  EXPECT_EQ(app->ControlValue(PosX), 9.0);
  EXPECT_EQ(app->ControlValue(Height), 3.7);
}

// Unreadable and hostile files: each refused with the usual line and an
// alert naming the file, both with the reason, in time (a FIFO must not wait
// for a writer), and the pose stays as it was.
TEST_F(FileCommands, HostilePositionFilesReportAndChangeNothing) {
  std::vector<HostilePositionFile> cases = makeHostilePositionFiles(dir);
  cases.push_back({dir + "/missing.pos", "No such file or directory"});
  ModelerCamera& camera = *shell->view->camera;
  camera.setLookAt({1, 2, 3});
  app->SetControlValue(Jump, 7);
  const std::string before = formatPositionFile(camera, *app);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    gAlerts.clear();
    alarm(20);  // the default action ends a hung test process
    ::testing::internal::CaptureStderr();
    openPosition(c.path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: couldn't read position file " + c.path + ": " + c.reason + "\n");
    alarm(0);
    EXPECT_EQ(gAlerts,
              std::vector<std::string>{"Error opening file.\n" + c.path + ": " + c.reason});
    EXPECT_EQ(formatPositionFile(camera, *app), before);
  }
}

TEST_F(FileCommands, PngHasTheViewsSizeTopRowOnTopAndChannelsInOrder) {
  const std::string path = dir + "/frame.png";
  ASSERT_TRUE(saveImageAs(path, 0, nullptr));
  DecodedImage image;
  ASSERT_TRUE(decodePng(path, image));
  ASSERT_EQ(image.width, shell->view->w());
  ASSERT_EQ(image.height, shell->view->h());
  const int w = image.width, h = image.height;
  const struct {
    int x, y, r, g, b;
  } expected[] = {
      {5, 5, 255, 0, 0}, {w - 6, 5, 0, 255, 0}, {5, h - 6, 0, 0, 255}, {w - 6, h - 6, 0, 0, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(::testing::Message() << e.x << "," << e.y);
    const unsigned char* p = image.at(e.x, e.y);
    EXPECT_EQ(p[0], e.r);
    EXPECT_EQ(p[1], e.g);
    EXPECT_EQ(p[2], e.b);
  }
  EXPECT_TRUE(gAlerts.empty());
}

// Quality as libjpeg scales its standard luminance table (first entry 16):
// 95 gives 2, 100 gives 1, and 1 (what 0 becomes) gives 255 in a baseline file.
TEST_F(FileCommands, JpegQualityFromThePrompt) {
  const struct {
    const char* entry;
    int quant0;
  } cases[] = {{"", 2}, {"0", 255}, {"100", 1}, {" 50 ", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string path = dir + "/frame.jpg";
    ASSERT_TRUE(saveImageAs(path, 1, c.entry));
    DecodedImage image;
    ASSERT_TRUE(decodeJpeg(path, image));
    EXPECT_EQ(image.quant0, c.quant0);
    EXPECT_EQ(image.width, shell->view->w());
    if (c.quant0 <= 2) {
      const unsigned char* p = image.at(5, 5);
      EXPECT_GT(p[0], 240);
      EXPECT_LT(p[2], 15);
    }
  }
  EXPECT_TRUE(gAlerts.empty());
}

// The typed ending decides; the filter only for a name without one, and a
// name ending in what no image format has is refused.
TEST_F(FileCommands, ImageFormatFollowsTheTypedName) {
  // written: the file's name; a name typed without an ending gets the filter's
  // (the first for the chooser's all-files entry, index 3).
  const struct {
    const char* name;
    int filter;
    bool prompt;
    const char* written;
    const char* magic;
  } cases[] = {
      {"a.jpg", 0, true, "a.jpg", "\xff\xd8\xff"},
      {"b.JPEG", 0, true, "b.JPEG", "\xff\xd8\xff"},
      {"c.PNG", 1, false, "c.PNG", "\x89PNG"},
      {"d", 0, false, "d.png", "\x89PNG"},
      {"e", 1, true, "e.jpg", "\xff\xd8\xff"},
      {"f", 2, true, "f.jpeg", "\xff\xd8\xff"},
      {"g", 3, false, "g.png", "\x89PNG"},
      {"h.bmp", 0, false, "", ""},
      {"i.gif", 3, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gAlerts.clear();
    ASSERT_TRUE(saveImageAs(dir + "/" + c.name, c.filter, c.prompt ? "" : nullptr));
    if (!*c.written) {
      EXPECT_EQ(gAlerts, std::vector<std::string>{"Nothing was saved.\n" + dir + "/" + c.name +
                                                  ": this command writes only names ending in "
                                                  ".png, .jpg or .jpeg"});
      continue;
    }
    EXPECT_TRUE(gAlerts.empty());
    EXPECT_EQ(scratch::readFile(dir + "/" + c.written).substr(0, std::strlen(c.magic)), c.magic);
  }
  std::vector<std::string> written = otherFiles(dir, "");
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"a.jpg", "b.JPEG", "c.PNG", "d.png", "e.jpg",
                                               "f.jpeg", "g.png"}));
}

// An entry outside 0 to 100 (or no number) keeps the prompt open with a
// message; a good entry then saves.
TEST_F(FileCommands, QualityPromptRefusesWhatIsOutOfRange) {
  struct Retry {
    std::vector<std::string> refused;  // each entry tried, and what became of it
    bool finished = false;
    bool named = false;  // the prompt's label names the file
    static void whenShown(void* data) {
      Retry* r = static_cast<Retry*>(data);
      Fl_Window* window = shownWindow("Enter JPEG quality setting");
      if (!window) {
        Fl::repeat_timeout(0.02, whenShown, data);
        return;
      }
      r->named = findChild<Fl_Box>(window, "JPEG quality of retry.jpg, 0 to 100:") != nullptr;
      Fl_Int_Input* entry = findChild<Fl_Int_Input>(window);
      Fl_Button* ok = findChild<Fl_Button>(window, "Ok");
      for (const char* text : {"150", "-5", "", "7x"}) {
        entry->value(text);
        ok->do_callback();
        const bool message = findChild<Fl_Box>(window, "Enter a whole number from 0 to 100.");
        r->refused.push_back(std::string(text) +
                             (message && window->shown() ? ": refused" : ": taken"));
      }
      entry->value("50");
      ok->do_callback();
      r->finished = true;
    }
  } retry;
  Fl::add_timeout(0.05, Retry::whenShown, &retry);
  std::vector<Answer> a = {{"Save Frame As", dir + "/retry.jpg", 1}};
  run(&ModelerShell::SaveImageFile, a);
  Fl::remove_timeout(Retry::whenShown, &retry);
  EXPECT_TRUE(retry.finished);
  EXPECT_TRUE(retry.named);
  EXPECT_EQ(retry.refused,
            (std::vector<std::string>{"150: refused", "-5: refused", ": refused", "7x: refused"}));
  DecodedImage image;
  ASSERT_TRUE(decodeJpeg(dir + "/retry.jpg", image));
  EXPECT_EQ(image.quant0, 16);
  EXPECT_TRUE(gAlerts.empty());
}

// As for images: the typed ending decides, else the filter, whose ending a
// bare name gets.
TEST_F(FileCommands, MeshFormatFollowsTheTypedNameElseTheFilter) {
  const struct {
    const char* name;
    int filter;
    const char* written;
    const char* magic;
  } cases[] = {
      {"a.glb", 1, "a.glb", "glTF"},
      {"b.OBJ", 0, "b.OBJ", "# Quorin"},
      {"c", 0, "c.glb", "glTF"},
      {"d", 1, "d.obj", "# Quorin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Answer> a = {{"Export Mesh As", dir + "/" + c.name, c.filter}};
    run(&ModelerShell::ExportMeshFile, a);
    ASSERT_TRUE(a[0].answered);
    EXPECT_EQ(scratch::readFile(dir + "/" + c.written).substr(0, std::strlen(c.magic)), c.magic);
  }
  EXPECT_EQ(scratch::readFile(dir + "/d.mtl").substr(0, 8), "# Quorin");
  EXPECT_TRUE(gAlerts.empty());

  // The chooser's choices shape the file, and stay for the next export.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string file = dir + "/shaped" + std::to_string(round) + ".glb";
    std::vector<Answer> a = {{"Export Mesh As", file, 1}};
    if (round == 0) a[0].ticks = {"Compress", "Character only"};
    run(&ModelerShell::ExportMeshFile, a);
    ASSERT_TRUE(a[0].answered);
    const std::string glb = scratch::readFile(file);
    EXPECT_NE(glb.find("EXT_meshopt_compression"), std::string::npos);
    EXPECT_EQ(glb.find("KHR_lights_punctual"), std::string::npos);
  }

  std::vector<Answer> a = {{"Export Mesh As", dir + "/missing/e.glb", 0}};
  run(&ModelerShell::ExportMeshFile, a);
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Save failed!\n" + dir +
                                              "/missing/e.glb: No such file or directory"});
}

// The OBJ and its material file aimed where they could lose a file or name
// each other wrongly, typed with the OBJ filter chosen: the alert names the
// file that failed, and every old file stays byte for byte, with no
// temporary file left.
TEST_F(FileCommands, HostileExportsLoseNothing) {
  for (const HostileExport& c : makeHostileExports(dir)) {
    SCOPED_TRACE(c.what);
    const DirSnapshot before = snapshotDir(c.dir);
    gAlerts.clear();
    std::vector<Answer> a = {{"Export Mesh As", c.target, 1}};
    a.reserve(3);
    // An old file there, the .obj or its .mtl, is replaced once asked.
    const bool meshEnding = endsWithNoCase(c.target, ".obj");
    if (meshEnding) {
      replaceIfThere(c.target, a);
      replaceIfThere(mtlPathFor(c.target), a);
    }
    {
      OrdinaryUserScope user(c.ordinaryUser);
      run(&ModelerShell::ExportMeshFile, a);
    }
    ASSERT_TRUE(a[0].answered);
    // The command refuses an ending no mesh format has before the writer
    // sees the name.
    const std::string failure =
        meshEnding ? "Save failed!\n" + c.failed + ": " + c.reason
                   : "Nothing was saved.\n" + c.target +
                         ": this command writes only names ending in .glb, .obj or .html";
    EXPECT_EQ(gAlerts,
              c.failed.empty() ? std::vector<std::string>{} : std::vector<std::string>{failure});
    expectExportOutcome(c, before);
  }
}

TEST_F(FileCommands, ClosingTheQualityPromptCancelsTheSave) {
  std::vector<Answer> a = {{"Save Frame As", dir + "/closed.jpg", 1},
                           {"Enter JPEG quality setting", "", -1, true}};
  run(&ModelerShell::SaveImageFile, a);
  EXPECT_TRUE(a[1].answered);
  EXPECT_FALSE(shownWindow("Enter JPEG quality setting"));
  EXPECT_TRUE(otherFiles(dir, "").empty());
  EXPECT_TRUE(gAlerts.empty());
}

// Each kind of chooser starts where that kind was last chosen, with an
// empty name; Save and Open Position File share theirs.
TEST_F(FileCommands, ChoosersStartInTheLastDirectoryOfTheirKind) {
  const std::string positions = dir + "/positions", images = dir + "/images";
  mkdir(positions.c_str(), 0755);
  mkdir(images.c_str(), 0755);
  savePosition(positions + "/a.pos");
  ASSERT_TRUE(saveImageAs(images + "/a.png", 0, nullptr));

  struct Seen {
    std::string start;
    static void whenShown(void* data) {
      Fl_Window* window = shownWindow("Open .pos File");
      if (!window) {
        Fl::repeat_timeout(0.02, whenShown, data);
        return;
      }
      static_cast<Seen*>(data)->start = findChild<Fl_File_Input>(window)->value();
      Fl::handle(FL_CLOSE, window);
    }
  } seen;
  Fl::add_timeout(0.05, Seen::whenShown, &seen);
  Fl::add_timeout(0.02, heartbeat);
  shell->OpenPositionFile(nullptr, nullptr);
  Fl::remove_timeout(heartbeat);
  EXPECT_EQ(seen.start, positions + "/");

  ASSERT_TRUE(saveImageAs(images + "/b.png", 0, nullptr));
  EXPECT_EQ(std::string(shell->imageChooser->directory()), images);

  const std::string meshes = dir + "/meshes";
  mkdir(meshes.c_str(), 0755);
  for (const char* name : {"/a.glb", "/b.glb"}) {
    std::vector<Answer> a = {{"Export Mesh As", meshes + name, 0}};
    run(&ModelerShell::ExportMeshFile, a);
    ASSERT_TRUE(a[0].answered);
  }
  EXPECT_EQ(std::string(shell->meshChooser->directory()), meshes);
  EXPECT_TRUE(gAlerts.empty());
}

TEST_F(FileCommands, CancelledChoosersDoNothing) {
  for (auto command : {&ModelerShell::SavePositionFile, &ModelerShell::OpenPositionFile,
                       &ModelerShell::SaveImageFile}) {
    std::vector<Answer> a = {{command == &ModelerShell::SaveImageFile      ? "Save Frame As"
                              : command == &ModelerShell::SavePositionFile ? "Save .pos File"
                                                                           : "Open .pos File",
                              "", -1, true}};
    run(command, a);
    EXPECT_TRUE(a[0].answered);
  }
  EXPECT_TRUE(gAlerts.empty());
  EXPECT_EQ(formatPositionFile(*shell->view->camera, *app), kStartupFile);
}

// Each kind of save into a directory that does not exist, and onto a full
// disk over an existing file: an alert, the old file intact, nothing left
// behind, and the process still here.
TEST_F(FileCommands, FailedSavesAlertAndKeepTheOldFile) {
  const struct {
    const char* name;
    int filter;
    const char* quality;
  } kinds[] = {{"pose.pos", -1, nullptr}, {"frame.png", 0, nullptr}, {"frame.jpg", 1, "95"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const bool position = k.filter < 0;
    auto save = [&](const std::string& path) {
      if (position)
        savePosition(path);
      else
        ASSERT_TRUE(saveImageAs(path, k.filter, k.quality));
    };

    gAlerts.clear();
    const std::string nowhere = "/nonexistent-quorin-dir/" + std::string(k.name);
    save(nowhere);
    EXPECT_EQ(gAlerts,
              std::vector<std::string>{"Save failed!\n" + nowhere + ": No such file or directory"});

    const std::string path = dir + "/" + k.name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("precious", f);
    std::fclose(f);
    gAlerts.clear();
    {
      FileSizeLimit fullDisk(64);
      save(path);
    }
    EXPECT_EQ(gAlerts, std::vector<std::string>{"Save failed!\n" + path + ": File too large"});
    EXPECT_EQ(scratch::readFile(path), "precious");
    EXPECT_EQ(otherFiles(dir, k.name), std::vector<std::string>{});
    std::remove(path.c_str());
  }
}

// Odd targets for each kind of save: a FIFO and a device (through a link)
// are refused and stay what they are; a name of 250 bytes and a dangling
// link are saved, the link's file created and the link kept.
TEST_F(FileCommands, OddSaveTargets) {
  const struct {
    const char* ending;
    int filter;
    const char* quality;
    const char* magic;
  } kinds[] = {{".pos", -1, nullptr, "0.200000 "},
               {".png", 0, nullptr, "\x89PNG"},
               {".jpg", 1, "95", "\xff\xd8\xff"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.ending);
    const std::string sub = dir + "/" + (k.ending + 1);
    mkdir(sub.c_str(), 0755);
    const OddTargets odd(sub, k.ending);
    ASSERT_TRUE(odd.made());
    for (const auto& c : odd.targets()) {
      SCOPED_TRACE(c.path.substr(sub.size()));
      gAlerts.clear();
      if (k.filter < 0)
        savePosition(c.path);
      else
        ASSERT_TRUE(saveImageAs(c.path, k.filter, k.quality));
      EXPECT_EQ(gAlerts, c.refused ? std::vector<std::string>{"Save failed!\n" + c.path +
                                                              ": not a regular file"}
                                   : std::vector<std::string>{});
      if (!c.refused) {
        EXPECT_EQ(scratch::readFile(c.written).substr(0, std::strlen(k.magic)), k.magic);
      }
    }
    odd.expectKept();
  }
}

// Work that would be lost is asked about first, in words that say what
// changed; Cancel, or a chooser cancelled after Save, stops the command.
TEST_F(FileCommands, UnsavedWorkIsAskedAboutFirst) {
  const std::string pose =
      "The pose has changed since it was last opened or saved.\nSave it before quitting?";
  const std::string keys =
      "The animation has changed since it was last opened or saved.\nSave it before quitting?";
  const std::string both =
      "The pose and the animation have changed since they were last opened or saved.\n"
      "Save both before quitting?";
  const std::string opening =
      "The animation has changed since it was last opened or saved.\n"
      "Save it before opening another?";
  const auto startOver = [&] {
    for (int i = 0; i < ControlIndexCount; ++i)
      app->SetControlValue(i, characterControls()[i].value);
    app->MarkPoseSaved();
    app->ReplaceKeys(PoseKeys());
    app->MarkKeysSaved();
  };
  // Settles with the windows answered in order; whether the command may go on.
  const auto settle = [&](UnsavedMoment moment, std::vector<Answer>& answers) {
    for (Answer& a : answers) Fl::add_timeout(0.05, answerWhenShown, &a);
    Fl::add_timeout(0.02, heartbeat);
    const bool goOn = shell->SettleUnsaved(moment);
    Fl::remove_timeout(heartbeat);
    for (Answer& a : answers) Fl::remove_timeout(answerWhenShown, &a);
    return goOn;
  };
  const struct {
    const char* what;
    bool movePose, addKey;
    UnsavedMoment moment;
    const std::string* question;  // null: nothing to ask
  } cases[] = {
      {"a moved pose", true, false, UnsavedMoment::Quitting, &pose},
      {"a new key", false, true, UnsavedMoment::Quitting, &keys},
      {"both", true, true, UnsavedMoment::Quitting, &both},
      {"a key, before opening keys", false, true, UnsavedMoment::OpeningAnimation, &opening},
      {"a pose, before opening keys", true, false, UnsavedMoment::OpeningAnimation, nullptr},
      {"nothing", false, false, UnsavedMoment::Quitting, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startOver();
    if (c.movePose) app->SetControlValue(Height, 4);
    if (c.addKey) app->AddKey();
    std::vector<Answer> a = {{c.question ? c.question->c_str() : "no question", "Cancel"}};
    EXPECT_EQ(settle(c.moment, a), c.question == nullptr);
    EXPECT_EQ(a[0].answered, c.question != nullptr);
  }

  startOver();
  app->AddKey();
  std::vector<Answer> cancelled = {{keys.c_str(), "Save"}, {"Save Animation File", "", -1, true}};
  EXPECT_FALSE(settle(UnsavedMoment::Quitting, cancelled));
  EXPECT_TRUE(cancelled[1].answered);
  EXPECT_TRUE(app->KeysChanged());
  std::vector<Answer> saved = {{keys.c_str(), "Save"}, {"Save Animation File", dir + "/k"}};
  EXPECT_TRUE(settle(UnsavedMoment::Quitting, saved));
  EXPECT_EQ(scratch::readFile(dir + "/k.anim").substr(0, 18), "QUORIN-ANIMATION 1");
  EXPECT_FALSE(app->KeysChanged());
  EXPECT_TRUE(gAlerts.empty());
  startOver();
}

// Export Animation says there is nothing to export before it asks for a
// name; a name it cannot write is refused under the same heading, which is
// not the one of a write that failed.
TEST_F(FileCommands, ExportAnimationRefusesBeforeTryingAnything) {
  app->ReplaceKeys(PoseKeys());
  std::vector<Answer> a = {{"Export Animation As", dir + "/a.glb"}};
  run(&ModelerShell::ExportAnimation, a);
  EXPECT_FALSE(a[0].answered) << "a name was asked for";
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Nothing was saved.\nThere is nothing to export: "
                                              "the animation has no keys (Animate / Add Key)."});
  gAlerts.clear();
  app->AddKey();
  a = {{"Export Animation As", dir + "/a.txt"}};
  run(&ModelerShell::ExportAnimation, a);
  EXPECT_TRUE(a[0].answered);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0].rfind("Nothing was saved.\n" + dir + "/a.txt: not an animation export", 0),
            0u)
      << gAlerts[0];
  EXPECT_TRUE(otherFiles(dir, "").empty());
  app->ReplaceKeys(PoseKeys());
  app->MarkKeysSaved();
}

TEST(SaveImage, PlanarLayoutFlipsRowsAndSplitsChannels) {
  // 2 x 2, GL order: bottom row first.
  const unsigned char readBack[] = {1, 2, 3, 4,  5,  6,    // bottom: left, right
                                    7, 8, 9, 10, 11, 12};  // top
  unsigned char planar[12];
  planarFromReadBack(readBack, 2, 2, planar);
  const unsigned char expected[] = {7, 10, 1, 4, 8, 11, 2, 5, 9, 12, 3, 6};
  EXPECT_EQ(std::vector<unsigned char>(planar, planar + 12),
            std::vector<unsigned char>(expected, expected + 12));
}

TEST(SaveImage, EncoderRefusesWhatItCannotHold) {
  std::vector<unsigned char> out;
  const unsigned char pixel[3] = {1, 2, 3};
  EXPECT_FALSE(encodeImage(pixel, 0, 1, ".png", 95, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(encodeImage(pixel, 1, 1, ".jpg", 95, out));
  EXPECT_FALSE(out.empty());
  // Another extension writes nothing and is no failure.
  EXPECT_TRUE(saveImage("/nonexistent-quorin-dir/x.bmp", pixel, 1, 1, ".bmp", 95));
}

}  // namespace
