// The application and its windows inside a real FLTK process: controls,
// list selection, the view's mouse handling and the redraw timer.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "common/controls.h"
#include "common/view_lens.h"
#include "view/modeler_view.h"
#include "tests/support/fl_wait.h"

namespace {

// Each CountingView in the process adds to this one counter and nothing resets it. The timer
// test's check for 0 therefore relies on no earlier test in the same process having ticked a view.
int gTicks = 0;

// Counts a tick and then passes it on to ModelerView, so the view under test still behaves as the
// base class does.
class CountingView : public ModelerView {
 public:
  using ModelerView::ModelerView;
  void animationTick() override {
    ++gTicks;
    ModelerView::animationTick();
  }
};

// Init is handed this function rather than a view, which is how the shell comes to hold a
// CountingView without knowing of it.
ModelerView* makeCountingView(int x, int y, int w, int h, const char* label) {
  return new CountingView(x, y, w, h, label);
}

// Runs the event loop for at least the given time. FLTK fires timeouts and redraws damaged windows
// only from inside a call such as Fl::wait, so a plain sleep would let nothing happen. Each wait
// lasts about 10 ms at most, which keeps the deadline checked even when no event arrives.
void pump(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) Fl::wait(0.01);
}

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    app->Init(makeCountingView, characterControls(), ControlIndexCount);
    shell = app->Shell();
    shell->Show();
    fl_test::waitUntil([&] { return shell->view->shown() && shell->mainWindow->shown(); },
                       "both windows shown");
    // Gives events still queued after the windows appear a chance to be handled before the test
    // body starts looking at state.
    pump(0.2);
  }

  // Labels of the shown pack children, top to bottom.
  std::vector<std::string> shownRows() {
    // Fl_Pack places its children while it draws, so their y values are current only after the
    // loop has had a chance to redraw it.
    pump(0.1);
    std::vector<std::string> rows;
    // Starting at -1 lets a first row at y 0 pass, while the strict comparison below still catches
    // two rows at the same height.
    int lastY = -1;
    for (int i = 0; i < shell->controlsPack->children(); ++i) {
      Fl_Widget* c = shell->controlsPack->child(i);
      if (!c->visible()) continue;
      EXPECT_GT(c->y(), lastY) << "rows must stack downwards";
      lastY = c->y();
      // Sliders are reported by kind. Any other shown child must have a label, since a std::string
      // cannot be built from a null pointer.
      const bool isSlider = dynamic_cast<Fl_Value_Slider*>(c) != nullptr;
      rows.push_back(isSlider ? "slider" : std::string(c->label()));
    }
    return rows;
  }

  // Lines count from 1, as in Fl_Browser. Selecting from code does not run the browser's callback,
  // so it is called by hand to bring the rows into step with the list.
  void select(int line, bool on) {
    shell->controlsBrowser->select(line, on);
    shell->controlsBrowser->do_callback();
  }

  // Google Test builds a new fixture for each test, so each one starts with its own application,
  // pose and undo history.
  ModelerApplication application;
  ModelerApplication* app = &application;
  ModelerShell* shell = nullptr;
};

TEST(ModelerApplication, RunBeforeInitRefuses) {
  testing::internal::CaptureStderr();
  ModelerApplication app;
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ERROR: ModelerApplication must be initialized before Run()!\n");
  // FLTK lists only shown windows here, so null means the refused Run opened none and also that no
  // earlier test left one open.
  EXPECT_EQ(Fl::first_window(), nullptr);
}

// Two applications in one process share nothing: each shell's menu keeps
// its own marks and carries out its commands on its own application.
TEST(ModelerApplication, EachApplicationHasItsOwnMenuAndPose) {
  ModelerApplication first, second;
  first.Init(makeCountingView, characterControls(), ControlIndexCount);
  second.Init(makeCountingView, characterControls(), ControlIndexCount);
  // Picks an item as a click would: picked() flips a toggle's mark and runs its callback. The item
  // is returned so that the caller can read the mark later; a path that is not found is reported
  // and gives null.
  const auto pick = [](ModelerApplication& app, const char* path) {
    Fl_Menu_Bar* bar = app.Shell()->menuBar;
    const Fl_Menu_Item* item = bar->find_item(path);
    EXPECT_NE(item, nullptr) << path;
    if (item) bar->picked(item);
    return item;
  };
  const Fl_Menu_Item* walk = pick(first, "Animate/Enable");
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(first.IsAnimating());
  EXPECT_TRUE(walk->value());
  EXPECT_FALSE(second.IsAnimating());
  EXPECT_FALSE(second.Shell()->menuBar->find_item("Animate/Enable")->value());

  second.BeginStep();
  second.SetControlValue(Height, 4);
  second.EndStep();
  pick(second, "Edit/Undo");
  EXPECT_EQ(second.ControlValue(Height), 3);
  EXPECT_TRUE(first.IsAnimating()) << "the other application's undo ends no walk here";
  EXPECT_TRUE(walk->value());
  // No pose edit was made in the first application, yet its own Undo must end the walk and clear
  // the mark.
  pick(first, "Edit/Undo");
  EXPECT_FALSE(first.IsAnimating());
  EXPECT_FALSE(walk->value());
}

TEST_F(Shell, InitBuildsTheControlsInTableOrderAllHidden) {
  EXPECT_EQ(app->ControlCount(), ControlIndexCount);
  EXPECT_EQ(app->ControlValue(Height), 3);
  EXPECT_EQ(app->ControlValue(Chubbiness), 0.5);
  EXPECT_EQ(app->ControlValue(LeftLowerArm), 20);
  EXPECT_EQ(app->ControlValue(RightLowerArm), 20);
  EXPECT_EQ(app->ControlValue(PosX), 0);
  EXPECT_EQ(app->ControlValue(Jump), 0);
  ASSERT_EQ(shell->controlsBrowser->size(), ControlIndexCount);
  // Browser lines count from 1 and the control table from 0, hence i + 1.
  for (int i = 0; i < ControlIndexCount; ++i) {
    EXPECT_STREQ(shell->controlsBrowser->text(i + 1), characterControls()[i].name);
    EXPECT_FALSE(shell->controlsBrowser->selected(i + 1));
  }
  EXPECT_TRUE(shownRows().empty());
  EXPECT_FALSE(app->IsAnimating());
  // The step 0.1 arrives widened from single precision.
  auto* height = static_cast<Fl_Value_Slider*>(shell->controlsPack->child(2 * Height + 1));
  // The pack holds a label and a slider for each control, at 2 * i and 2 * i + 1, so Height, index
  // 3, has its slider at child 7.
  EXPECT_EQ(height->minimum(), 1);
  EXPECT_EQ(height->maximum(), 5);
  // Fl_Valuator keeps a step as a whole number over a power of ten. The float 0.1 is about
  // 0.10000000149 and comes back as 100000001 / 1000000000.
  EXPECT_NEAR(height->step(), 0.100000001, 1e-15);
  EXPECT_EQ(shell->view->w(), kViewWidth);
  EXPECT_EQ(shell->view->h(), kViewHeight);
}

TEST_F(Shell, ListSelectionShowsPairsInTableOrder) {
  select(4, true);
  select(1, true);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"X Position", "slider", "Height", "slider"}));
  select(1, false);
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Height", "slider"}));
  for (int line = 1; line <= ControlIndexCount; ++line) select(line, true);
  EXPECT_EQ(shownRows().size(), 2u * ControlIndexCount);
  // Read after shownRows() has run the loop, because the pack also sets its own height while
  // drawing. A label and its slider take 40 pixels together.
  EXPECT_EQ(shell->controlsPack->h(), 40 * ControlIndexCount);
}

TEST_F(Shell, SetControlValueKeepsOutOfRangeValuesAndLeavesTheViewAlone) {
  select(1, true);  // a hidden slider never gets to clear its damage
  pump(0.2);
  Fl::flush();
  auto* slider = static_cast<Fl_Value_Slider*>(shell->controlsPack->child(2 * PosX + 1));
  app->SetControlValue(PosX, 9);
  EXPECT_EQ(app->ControlValue(PosX), 9);
  EXPECT_EQ(shell->view->damage(), 0) << "the view must not be redrawn";
  EXPECT_NE(slider->damage(), 0) << "a new value repaints the slider";
  // Repaints the slider and clears its damage, so any damage after setting 9 again could come only
  // from that second call.
  Fl::flush();
  app->SetControlValue(PosX, 9);
  EXPECT_EQ(slider->damage(), 0) << "an unchanged value repaints nothing";
  app->SetControlValue(Height, 3.3333);
  // Snapping to the step of about 0.1 would have given 3.3.
  EXPECT_EQ(app->ControlValue(Height), 3.3333) << "not snapped to the step";
}

TEST_F(Shell, HandleSetsTheDragModeByButton) {
  ModelerCamera* camera = shell->view->camera;
  const struct {
    int button;
    CameraMode mode;
  } cases[] = {{1, CameraMode::Rotate}, {2, CameraMode::Pan}, {3, CameraMode::Dolly}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.button);
    // FLTK works out the button as e_keysym minus FL_Button, and handle() reads the event from
    // these globals, so they must be set before each call.
    Fl::e_keysym = FL_Button + k.button;
    Fl::e_x = 10;
    Fl::e_y = 20;
    EXPECT_EQ(shell->view->handle(FL_PUSH), 1);
    EXPECT_EQ(camera->mode, k.mode);
    EXPECT_EQ(camera->lastX, 10);
    EXPECT_EQ(shell->view->handle(FL_RELEASE), 1);
    EXPECT_EQ(camera->mode, CameraMode::None);
  }

  // A fourth button changes no mode but still asks for a redraw.
  Fl::e_keysym = FL_Button + 1;
  shell->view->handle(FL_PUSH);
  // Clears the damage from the first push, so that the damage checked below belongs to the fourth
  // button. Rotate is left on to show that the mode is kept.
  Fl::flush();
  Fl::e_keysym = FL_Button + 4;
  EXPECT_EQ(shell->view->handle(FL_PUSH), 1);
  EXPECT_EQ(camera->mode, CameraMode::Rotate);
  EXPECT_NE(shell->view->damage(), 0);

  // A drag after the mode ended only follows the pointer.
  Fl::e_keysym = FL_Button + 1;
  shell->view->handle(FL_RELEASE);
  const float elevation = camera->getElevation(), azimuth = camera->getAzimuth();
  Fl::e_x = 300;
  Fl::e_y = 200;
  EXPECT_EQ(shell->view->handle(FL_DRAG), 1);
  EXPECT_EQ(camera->lastX, 300);
  EXPECT_EQ(camera->getElevation(), elevation);
  EXPECT_EQ(camera->getAzimuth(), azimuth);

  // Keys and plain motion are not the view's business.
  Fl::flush();
  // A result of 0 tells FLTK that the event was not used, which lets a key go on to be tried as a
  // shortcut.
  EXPECT_EQ(shell->view->handle(FL_KEYDOWN), 0);
  EXPECT_EQ(shell->view->handle(FL_MOVE), 0);
  EXPECT_EQ(shell->view->damage(), 0);
}

TEST_F(Shell, TimerCallsAnimationTickOnlyWhileAnimating) {
  // Run() is not called here, so the test starts the timer itself. A timeout fires once, so the
  // repeated ticks expected below depend on RedrawTick arming itself again.
  Fl::add_timeout(0, ModelerApplication::RedrawTick, app);
  pump(0.3);
  EXPECT_EQ(gTicks, 0);

  const Fl_Menu_Item* enable = shell->menuBar->find_item("Animate/Enable");
  ASSERT_NE(enable, nullptr);
  shell->menuBar->picked(enable);
  EXPECT_TRUE(app->IsAnimating());
  pump(0.5);
  // At 40 a second, half a second gives about 20 ticks; asking for 5 leaves room for a slow
  // machine.
  EXPECT_GE(gTicks, 5) << "about 40 ticks a second";

  shell->menuBar->picked(enable);
  EXPECT_FALSE(app->IsAnimating());
  // The count is taken after the walk is switched off and compared with itself later, since the
  // total depends on timing.
  const int ticks = gTicks;
  pump(0.3);
  EXPECT_EQ(gTicks, ticks);
}

TEST_F(Shell, ExportItemsSitWhereTheyBelong) {
  const Fl_Menu_Item* mesh = shell->menuBar->find_item("File/Export Mesh File");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->shortcut(), FL_CTRL + 'e');
  EXPECT_EQ(mesh->callback(), exportMeshFileCallback);
  EXPECT_EQ(mesh->next()->label(), std::string("Exit"));
  const Fl_Menu_Item* walk = shell->menuBar->find_item("Animate/Export Walk Cycle");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->callback(), exportWalkCycleCallback);
  // Pointers can be compared because find_item() returns places in the bar's own menu array.
  EXPECT_EQ(shell->menuBar->find_item("Animate/Enable")->next(), walk);
}

TEST_F(Shell, ViewRadioItemsKeepTheirGroupsApart) {
  const auto item = [this](const char* path) { return shell->menuBar->find_item(path); };
  // Picking a radio item clears the neighbouring radio items, up to a divider or an item of
  // another kind. Normal and Wireframe must lose their marks, and Medium Quality must lie beyond
  // that reach.
  shell->menuBar->picked(item("View/Flat Shaded"));
  EXPECT_TRUE(item("View/Flat Shaded")->value());
  EXPECT_FALSE(item("View/Normal")->value());
  EXPECT_FALSE(item("View/Wireframe")->value());
  EXPECT_TRUE(item("View/Medium Quality")->value()) << "Medium Quality stays marked";
}

// The menu bar's order and shortcuts, found by path.
TEST_F(Shell, EditMenuSitsBetweenFileAndViewWithItsShortcuts) {
  const Fl_Menu_Item* menu = shell->menuBar->menu();
  std::vector<std::string> titles;
  // next() steps over a submenu's contents, so this walk sees only the top-level titles. An item
  // with a null label ends the menu.
  for (const Fl_Menu_Item* m = menu; m && m->label(); m = m->next()) titles.push_back(m->label());
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Animate"}));
  const struct {
    const char* path;
    int shortcut;
  } items[] = {
      {"File/Open Position File", FL_CTRL + 'o'},
      {"File/Save Position File", FL_CTRL + 's'},
      {"File/Exit", FL_CTRL + 'q'},
      {"Edit/Undo", FL_CTRL + 'z'},
      {"Edit/Redo", FL_CTRL + FL_SHIFT + 'z'},
      {"Edit/Reset Pose", 0},
      {"Edit/Copy Pose", FL_CTRL + 'c'},
      {"Edit/Paste Pose", FL_CTRL + 'v'},
      {"Edit/Mirror Pose", FL_CTRL + 'm'},
      {"View/Reset Camera", 0},
      {"View/Frame Figure", 0},
  };
  for (const auto& i : items) {
    const Fl_Menu_Item* item = shell->menuBar->find_item(i.path);
    ASSERT_NE(item, nullptr) << i.path;
    EXPECT_EQ(item->shortcut(), i.shortcut) << i.path;
  }
  // The items in order, a divider as "--".
  std::vector<std::string> edit;
  // find_item("Edit") gives the submenu's title, and the entry after it in the array is its first
  // item.
  for (const Fl_Menu_Item* m = shell->menuBar->find_item("Edit") + 1; m->label(); m = m->next()) {
    edit.push_back(m->label());
    // FLTK draws the divider below the item that carries the flag, so "--" follows that item's
    // label.
    if (m->flags & FL_MENU_DIVIDER) edit.push_back("--");
  }
  EXPECT_EQ(edit, (std::vector<std::string>{"Undo", "Redo", "--", "Reset Pose", "--", "Copy Pose",
                                            "Paste Pose", "Mirror Pose", "--", "Pin Feet", "--",
                                            "Pose Library"}));
  EXPECT_TRUE(shell->menuBar->find_item("Edit/Pin Feet")->flags & FL_MENU_TOGGLE);
}

// The value box prints the step's decimals; the value keeps its own.
TEST_F(Shell, ValueBoxesShowTheDecimalsOfTheirStep) {
  // The controls the character has had from the start.
  const char* const expected[] = {"0.0", "0.0", "0.0", "3.0", "0.5", "0", "0", "20", "0",
                                  "0",   "20",  "0",   "0",   "0",   "0", "0", "0"};
  // The table covers only the first 17 controls, so new ones may be added after them, but the loop
  // must not ask for a slider that does not exist.
  static_assert(std::size(expected) <= ControlIndexCount);
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    Fl_Value_Slider* slider = nullptr;
    int seen = -1;
    // Finds slider number i by counting only the children that are sliders. Because seen starts at
    // -1, the first one found counts as 0, and the loop ends once a match is set.
    for (int c = 0; c < shell->controlsPack->children() && !slider; ++c)
      if (auto* s = dynamic_cast<Fl_Value_Slider*>(shell->controlsPack->child(c)))
        if (++seen == i) slider = s;
    ASSERT_NE(slider, nullptr);
    char text[128];
    // format() is not told the buffer's size, so the buffer must be roomy. Height's step is held
    // as 0.100000001, yet its box must print the single decimal of "3.0".
    slider->format(text);
    EXPECT_STREQ(text, expected[i]) << i;
  }
  // This is 2.4 widened from single precision. It must come back exactly, not rounded to the
  // decimals the box shows.
  app->SetControlValue(PosY, 2.4000000953674316);
  EXPECT_EQ(app->ControlValue(PosY), 2.4000000953674316);
}

// Reset Pose is one step back to the table's values; undo returns to the
// pose before it, redo repeats it.
TEST_F(Shell, ResetPoseIsOneUndoableStep) {
  // Both edits fall between BeginStep and EndStep, so the single Undo after the reset is checked
  // against 4.5 and 30 together, and one more Undo takes back both.
  app->BeginStep();
  app->SetControlValue(Height, 4.5);
  app->SetControlValue(Hug, 30);
  app->EndStep();
  app->ResetPose();
  EXPECT_EQ(app->ControlValue(Height), 3);
  EXPECT_EQ(app->ControlValue(Hug), 0);
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(app->ControlValue(Height), 4.5);
  EXPECT_EQ(app->ControlValue(Hug), 30);
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(app->ControlValue(Height), 3);
  // The first Undo takes back the redone reset, giving 4.5 again, and the second takes back the
  // edits, giving 3. The history is then empty, so a third returns false.
  ASSERT_TRUE(app->Undo());
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(app->ControlValue(Height), 3);
  EXPECT_FALSE(app->Undo());
}

}  // namespace
