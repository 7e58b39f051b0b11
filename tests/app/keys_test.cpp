// Keyed poses in the program's own process: where the Animate items sit, key
// edits as undo steps, and Play Keys stepping the timer's ticks apart from
// the walk.

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "app/timeline_strip.h"
#include "common/controls.h"
#include "view/modeler_view.h"

namespace {

ModelerView* makeView(int x, int y, int w, int h, const char* label) {
  return new ModelerView(x, y, w, h, label);
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    app = ModelerApplication::Instance();
    app->Init(makeView, characterControls(), ControlIndexCount);
    shell = app->Shell();
    shell->Show();
    while (!shell->view->shown() || !shell->mainWindow->shown()) Fl::wait(0.05);
  }
  void TearDown() override {
    // The marks live in the menu table, which outlives the application.
    app->SetAnimating(false);
    app->SetPlayingKeys(false);
    const_cast<Fl_Menu_Item*>(item("Animate/Enable"))->clear();
    shell->mainWindow->hide();
    shell->modelWindow->hide();
    ModelerApplication::Destroy();
  }
  const Fl_Menu_Item* item(const char* path) { return shell->menuBar->find_item(path); }

  ModelerApplication* app = nullptr;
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
                                              "Delete Key", "Play Keys", "Open Animation File",
                                              "Save Animation File", "Export Animation",
                                              "Export Turntable"}));
  EXPECT_EQ(item("Animate/Add Key")->shortcut(), FL_CTRL + 'k');
  EXPECT_TRUE(item("Animate/Play Keys")->flags & FL_MENU_TOGGLE);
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
// Smooth box eases the key at the current time; the track's scale snaps to
// ticks and reaches past the last key.
TEST_F(Keys, TheStripShowsAndSetsTheCurrentTimeAndKey) {
  TimelineStrip* strip = shell->timeline;
  EXPECT_FALSE(strip->smoothButton->active()) << "no key here";
  app->AddKey();
  EXPECT_TRUE(strip->smoothButton->active());
  strip->smoothButton->value(1);
  strip->smoothButton->do_callback();
  EXPECT_EQ(app->Keys().at(0)->ease, KeyEase::Smooth);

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
  EXPECT_FALSE(strip->smoothButton->active());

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

}  // namespace
