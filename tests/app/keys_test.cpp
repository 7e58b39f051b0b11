// Keyed poses in the program's own process: where the Animate items sit, key
// edits as undo steps, and Play Keys stepping the timer's ticks apart from
// the walk.

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "app/file_alert.h"
#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/timeline_strip.h"
#include "common/controls.h"
#include "view/modeler_view.h"
#include "tests/support/fl_wait.h"

// After the test framework: it brings X11's None.
#include <FL/fl_draw.H>

namespace {

ModelerView* makeView(int x, int y, int w, int h, const char* label) {
  return new ModelerView(x, y, w, h, label);
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    app->Init(makeView, characterControls(), ControlIndexCount);
    shell = app->Shell();
    shell->Show();
    fl_test::waitUntil([&] { return shell->view->shown() && shell->mainWindow->shown(); },
                       "both windows shown");
  }
  const Fl_Menu_Item* item(const char* path) { return shell->menuBar->find_item(path); }

  ModelerApplication application;
  ModelerApplication* app = &application;
  ModelerShell* shell = nullptr;
};

TEST_F(Keys, AnimateItemsFollowExportWalkCycleAndADivider) {
  const Fl_Menu_Item* walk = item("Animate/Export Walk Cycle");
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->flags & FL_MENU_DIVIDER);
  std::vector<std::string> labels;
  for (const Fl_Menu_Item* m = item("Animate/Enable"); m && m->label(); m = m->next())
    labels.push_back(m->label());
  EXPECT_EQ(labels, (std::vector<std::string>{"Enable", "Export Walk Cycle", "Add Key",
                                              "Delete Key", "Play Keys", "Key Camera", "Open Animation File",
                                              "Save Animation File", "Export Animation",
                                              "Export Turntable"}));
  EXPECT_EQ(item("Animate/Add Key")->shortcut(), FL_CTRL + 'k');
  EXPECT_TRUE(item("Animate/Play Keys")->flags & FL_MENU_TOGGLE);
  EXPECT_TRUE(item("Animate/Key Camera")->flags & FL_MENU_TOGGLE);
}

// Add, move, ease and delete are a step each; undoing one changes the keys
// and leaves the pose as it is.
TEST_F(Keys, KeyEditsAreUndoStepsOfTheKeysAlone) {
  app->SetControlValue(Height, 4);
  app->AddKey();
  app->SetKeyTime(1000);
  app->SetControlValue(Height, 2);
  shell->menuBar->picked(item("Animate/Add Key"));
  ASSERT_EQ(app->Keys().size(), 2u);
  EXPECT_EQ(app->Keys().keys()[1].values[Height], 2);

  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(app->Keys().size(), 1u);
  EXPECT_EQ(app->ControlValue(Height), 2) << "the pose stays";
  ASSERT_TRUE(app->Redo());
  EXPECT_EQ(app->Keys().size(), 2u);

  ASSERT_TRUE(app->MoveKey(1000, 500));
  EXPECT_EQ(app->KeyTime(), 500);
  EXPECT_FALSE(app->MoveKey(500, 0)) << "onto another key";
  ASSERT_TRUE(app->SetKeyEase(KeyEase::Smooth));
  app->SetKeyTime(0);
  ASSERT_TRUE(app->DeleteKey());
  EXPECT_FALSE(app->DeleteKey()) << "no key at this time any more";
  ASSERT_EQ(app->Keys().size(), 1u);

  ASSERT_TRUE(app->Undo());  // the delete
  ASSERT_TRUE(app->Undo());  // the ease
  EXPECT_EQ(app->Keys().at(500)->ease, KeyEase::Linear);
  ASSERT_TRUE(app->Undo());  // the move
  ASSERT_EQ(app->Keys().size(), 2u);
  EXPECT_NE(app->Keys().at(1000), nullptr);
  EXPECT_EQ(app->Keys().at(0)->values[Height], 4);

  // A key at a time that has one replaces it.
  app->SetKeyTime(1000);
  EXPECT_EQ(app->ControlValue(Height), 2) << "the figure follows the time";
  app->SetControlValue(Height, 5);
  app->AddKey();
  EXPECT_EQ(app->Keys().size(), 2u);
  EXPECT_EQ(app->Keys().at(1000)->values[Height], 5);
  EXPECT_FALSE(app->Keys().at(1000)->hasCamera);

  // Key Camera on keeps the camera too; posing that key again with it off
  // keeps the camera it holds.
  shell->menuBar->picked(item("Animate/Key Camera"));
  ASSERT_TRUE(app->IsKeyingCamera());
  shell->view->camera->setAzimuth(1.5f);
  app->AddKey();
  ASSERT_TRUE(app->Keys().at(1000)->hasCamera);
  EXPECT_EQ(app->Keys().at(1000)->camera.azimuth, 1.5f);
  shell->menuBar->picked(item("Animate/Key Camera"));
  ASSERT_FALSE(app->IsKeyingCamera());
  shell->view->camera->setAzimuth(0.5f);
  app->SetControlValue(Height, 6);
  app->AddKey();
  EXPECT_EQ(app->Keys().at(1000)->values[Height], 6);
  EXPECT_EQ(app->Keys().at(1000)->camera.azimuth, 1.5f);
  EXPECT_FALSE(app->Keys().at(0)->hasCamera);
}

// Each tick moves the time one tick on and sets the controls to the keys'
// pose there, looping after the last tick; Play Keys and the walk each stop
// the other, their marks following.
TEST_F(Keys, PlayKeysStepsTicksAndExcludesTheWalk) {
  shell->menuBar->picked(item("Animate/Play Keys"));
  EXPECT_FALSE(app->IsPlayingKeys()) << "nothing to play";
  EXPECT_FALSE(item("Animate/Play Keys")->value());

  app->SetControlValue(LeftArmSwing, 0);
  app->AddKey();
  app->SetKeyTime(100);
  app->SetControlValue(LeftArmSwing, 40);
  app->AddKey();
  app->SetKeyTime(0);
  shell->menuBar->picked(item("Animate/Play Keys"));
  ASSERT_TRUE(app->IsPlayingKeys());
  const double expected[] = {10, 20, 30, 40, 0, 10};
  for (double value : expected) {
    app->PlayTick();
    EXPECT_EQ(app->ControlValue(LeftArmSwing), value) << app->KeyTime();
  }
  EXPECT_EQ(app->KeyTime(), 25);

  shell->menuBar->picked(item("Animate/Enable"));
  EXPECT_TRUE(app->IsAnimating());
  EXPECT_FALSE(app->IsPlayingKeys());
  EXPECT_FALSE(item("Animate/Play Keys")->value());
  shell->menuBar->picked(item("Animate/Play Keys"));
  EXPECT_TRUE(app->IsPlayingKeys());
  EXPECT_FALSE(app->IsAnimating());
  EXPECT_FALSE(item("Animate/Enable")->value());
  shell->menuBar->picked(item("Animate/Play Keys"));
  EXPECT_FALSE(app->IsPlayingKeys());
}

// The strip's time box goes to a typed time and refuses what is none; its
// ease choice eases the key at the current time; the track's scale snaps to
// ticks and reaches past the last key.
TEST_F(Keys, TheStripShowsAndSetsTheCurrentTimeAndKey) {
  TimelineStrip* strip = shell->timeline;
  EXPECT_FALSE(strip->easeChoice->active()) << "no key here";
  app->AddKey();
  EXPECT_TRUE(strip->easeChoice->active());
  for (KeyEase ease : {KeyEase::Step, KeyEase::Smooth}) {
    strip->easeChoice->value(static_cast<int>(ease));
    strip->easeChoice->do_callback();
    EXPECT_EQ(app->Keys().at(0)->ease, ease);
  }
  ASSERT_TRUE(app->Undo());
  EXPECT_EQ(app->Keys().at(0)->ease, KeyEase::Step) << "one undo step an ease";
  EXPECT_EQ(strip->easeChoice->value(), static_cast<int>(KeyEase::Step));
  ASSERT_TRUE(app->Redo());

  const struct {
    const char* typed;
    int time;
    const char* shown;
  } cases[] = {{"1.25", 1250, "1.250"}, {"0.0004", 0, "0.000"}, {"-1", 0, "0.000"},
               {"2e7", 0, "0.000"},     {"3.5", 3500, "3.500"}, {".", 3500, "3.500"}};
  for (const auto& c : cases) {
    strip->timeBox->value(c.typed);
    strip->timeBox->do_callback();
    EXPECT_EQ(app->KeyTime(), c.time) << c.typed;
    EXPECT_STREQ(strip->timeBox->value(), c.shown) << c.typed;
  }
  EXPECT_FALSE(strip->easeChoice->active());

  app->SetKeyTime(0);
  EXPECT_EQ(strip->track->span(), 2000);
  app->SetKeyTime(2600);
  app->AddKey();
  app->SetKeyTime(0);
  EXPECT_EQ(strip->track->span(), 3000) << "a whole second past the last key";
  for (int time : {0, 25, 1000, 2600, 3000})
    EXPECT_EQ(strip->track->timeAt(strip->track->columnOf(time)), time);
  EXPECT_EQ(strip->track->timeAt(strip->track->columnOf(1000) + 1) % kMillisecondsPerTick, 0);
  EXPECT_EQ(strip->track->timeAt(strip->track->x() - 50), 0);
  EXPECT_EQ(strip->track->timeAt(strip->track->x() + strip->track->w() + 50), 3000);
}

// The track driven as the toolkit would: the event's fields, then the event.
void send(TimelineTrack* track, int event, int x, int button = FL_LEFT_MOUSE, int state = 0) {
  Fl::e_x = x;
  Fl::e_y = track->y() + track->h() / 2;
  Fl::e_keysym = FL_Button + button;
  Fl::e_state = state;
  track->handle(event);
}

void wheel(TimelineTrack* track, int x, int dy, int state = 0) {
  Fl::e_dx = 0;
  Fl::e_dy = dy;
  Fl::e_x = x;
  Fl::e_state = state;
  track->handle(FL_MOUSEWHEEL);
}

// A mark lands where the button came up, a refused move says why, the wheel
// zooms about the pointer until keys a tick apart are picked one by one,
// and shift+wheel and a middle drag pan.
TEST_F(Keys, TheTrackMovesZoomsAndPansAsThePointerSays) {
  TimelineTrack* track = shell->timeline->track;
  app->AddKey();
  app->SetKeyTime(1000);
  app->AddKey();
  // A flick: pressed on the mark at 1 s, released at 1.5 s with no motion
  send(track, FL_PUSH, track->columnOf(1000));
  send(track, FL_RELEASE, track->columnOf(1500));
  EXPECT_NE(app->Keys().at(1500), nullptr);
  EXPECT_EQ(app->KeyTime(), 1500);
  // Onto the key at 0 s: refused, and the track says so until the next change
  send(track, FL_PUSH, track->columnOf(1500));
  send(track, FL_DRAG, track->columnOf(500));
  send(track, FL_RELEASE, track->columnOf(0));
  EXPECT_NE(app->Keys().at(1500), nullptr);
  EXPECT_EQ(track->notice(), "Not moved: 0.000 s has a key");
  app->SetKeyTime(100);
  EXPECT_EQ(track->notice(), "");

  // Keys a tick apart share a pixel at first; zoomed in, each has its own
  app->SetKeyTime(1525);
  app->AddKey();
  const int at = track->columnOf(1500);
  EXPECT_LE(std::abs(track->columnOf(1525) - at), 3);
  for (int i = 0; i < 30; ++i) wheel(track, at, -1);
  EXPECT_EQ(track->timeAt(at), 1500) << "the time under the pointer stays";
  EXPECT_LT(track->shown().length, 1000);
  EXPECT_GE(track->columnOf(1525) - track->columnOf(1500), 12);
  for (int time : {1500, 1525}) {
    send(track, FL_PUSH, track->columnOf(time) + (time == 1500 ? -2 : 2));
    send(track, FL_RELEASE, track->columnOf(time) + (time == 1500 ? -2 : 2));
    EXPECT_EQ(app->KeyTime(), time);
  }
  const TimeWindow zoomed = track->shown();
  wheel(track, at, 1, FL_SHIFT);
  EXPECT_GT(track->shown().start, zoomed.start);
  EXPECT_EQ(track->shown().length, zoomed.length);
  send(track, FL_PUSH, at, FL_MIDDLE_MOUSE);
  send(track, FL_DRAG, at + 40, FL_MIDDLE_MOUSE);
  send(track, FL_RELEASE, at + 40, FL_MIDDLE_MOUSE);
  EXPECT_LT(track->shown().start, zoomed.start + zoomed.length / 8);
  EXPECT_EQ(app->KeyTime(), 1525) << "panning leaves the time";
  for (int i = 0; i < 60; ++i) wheel(track, at, 1);
  EXPECT_EQ(track->shown().start, 0);
  EXPECT_EQ(track->shown().length, track->span()) << "zoomed out to the whole span";
}

// The timeline's keys on the track and in the Model window; in the main
// window's other widgets they stay theirs.
TEST_F(Keys, TimelineKeysStepPlayAndDelete) {
  TimelineTrack* track = shell->timeline->track;
  app->SetKeyTime(500);
  app->AddKey();
  app->SetKeyTime(2000);
  app->AddKey();
  app->SetKeyTime(1013);
  const auto press = [&](Fl_Widget* focus, int key) {
    Fl::focus(focus);
    Fl::e_keysym = key;
    Fl::e_state = 0;
    // The keyboard's event goes to the focus and its parents, then, unused,
    // on as a shortcut.
    for (Fl_Widget* w = focus; w; w = w->parent())
      if (w->handle(FL_KEYBOARD)) return 1;
    return ModelerApplication::ShortcutHandler(FL_SHORTCUT);
  };
  const struct {
    int key;
    int time;
  } steps[] = {{FL_Right, 1025}, {FL_Right, 1050}, {FL_Left, 1025}, {FL_Home, 500},
               {FL_Left, 475},   {FL_End, 2000},   {FL_Right, 2025}};
  for (Fl_Widget* focus : {static_cast<Fl_Widget*>(track), static_cast<Fl_Widget*>(shell->view)}) {
    app->SetKeyTime(1013);
    for (const auto& step : steps) {
      EXPECT_EQ(press(focus, step.key), 1);
      EXPECT_EQ(app->KeyTime(), step.time) << step.key;
      EXPECT_STREQ(shell->timeline->timeBox->value(),
                   (std::to_string(step.time / 1000) + "." +
                    std::to_string(1000 + step.time % 1000).substr(1))
                       .c_str());
    }
    EXPECT_EQ(press(focus, ' '), 1);
    EXPECT_TRUE(app->IsPlayingKeys());
    EXPECT_EQ(press(focus, ' '), 1);
    EXPECT_FALSE(app->IsPlayingKeys());
  }
  app->SetKeyTime(500);
  EXPECT_EQ(press(shell->view, FL_Delete), 1);
  EXPECT_EQ(app->Keys().size(), 1u);
  // The main window's boxes and list keep their keys
  press(static_cast<Fl_Widget*>(shell->timeline->timeBox), ' ');
  press(static_cast<Fl_Widget*>(shell->controlsBrowser), FL_Home);
  EXPECT_FALSE(app->IsPlayingKeys());
  EXPECT_EQ(app->KeyTime(), 500);
}

// The latest time fits the time box whole.
TEST_F(Keys, TheTimeBoxShowsTheLatestTimeWhole) {
  Fl_Float_Input* box = shell->timeline->timeBox;
  app->SetKeyTime(kMaxKeyMilliseconds);
  EXPECT_STREQ(box->value(), "1000000.000");
  fl_font(box->textfont(), box->textsize());
  EXPECT_LE(fl_width(box->value()) + Fl::box_dw(box->box()) + 4, box->w());
}

// Past the most keys the program holds, Add Key says so and adds nothing;
// a key at a time that has one is still replaced.
TEST_F(Keys, AddKeyStopsAtTheKeyBound) {
  static std::string alerted;
  void (*const toolkitAlert)(const char*) = fileAlert;
  fileAlert = [](const char* message) { alerted = message; };
  std::vector<PoseKey> full(kMaxKeys);
  for (std::size_t i = 0; i < kMaxKeys; ++i) full[i].milliseconds = static_cast<int>(i) * 25;
  PoseKeys keys;
  ASSERT_TRUE(keys.assign(full));
  app->ReplaceKeys(keys);
  app->SetKeyTime(kMaxKeyMilliseconds);
  shell->menuBar->picked(item("Animate/Add Key"));
  EXPECT_EQ(alerted,
            "No key added: the animation holds 50000 keys, the most it may hold. Delete one first.");
  EXPECT_EQ(app->Keys().size(), kMaxKeys);
  fileAlert = toolkitAlert;
  app->SetKeyTime(25);
  app->SetControlValue(Height, 4.5);
  EXPECT_TRUE(app->AddKey());
  EXPECT_EQ(app->Keys().at(25)->values[Height], 4.5);
}

}  // namespace
