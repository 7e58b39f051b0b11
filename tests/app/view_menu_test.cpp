// The View menu through the real menu bar: each item sets the draw mode or
// the quality, keeps one mark in its group and asks the view to redraw.

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <string>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "draw/draw_state.h"
#include "view/modeler_view.h"
#include "tests/support/fl_wait.h"

namespace {

TEST(ViewMenu, ItemsSetModeAndQualityAndRedraw) {
  ModelerApplication app;
  ModelerShell shell(app, app);
  shell.Show();
  fl_test::waitUntil([&] { return shell.view->shown(); }, "the view shown");
  Fl::wait(0.2);

  const struct {
    const char* label;
    DrawMode drawMode;
    Quality quality;
  } cases[] = {
      {"Wireframe", DrawMode::Wireframe, Quality::Medium},
      {"Flat Shaded", DrawMode::FlatShaded, Quality::Medium},
      {"Poor Quality", DrawMode::FlatShaded, Quality::Poor},
      {"Low Quality", DrawMode::FlatShaded, Quality::Low},
      {"High Quality", DrawMode::FlatShaded, Quality::High},
      {"Normal", DrawMode::Normal, Quality::High},
      {"Medium Quality", DrawMode::Normal, Quality::Medium},
  };
  const Fl_Menu_Item* viewMenu = shell.menuBar->find_item("View");
  ASSERT_NE(viewMenu, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Fl_Menu_Item* item = shell.menuBar->find_item((std::string("View/") + c.label).c_str());
    ASSERT_NE(item, nullptr);
    Fl::flush();
    ASSERT_EQ(shell.view->damage(), 0);
    shell.menuBar->picked(item);
    EXPECT_EQ(DrawState::Instance()->drawMode, c.drawMode);
    EXPECT_EQ(DrawState::Instance()->quality, c.quality);
    EXPECT_NE(shell.view->damage(), 0) << "a redraw was requested";
    EXPECT_TRUE(item->value());
    // One mark per radio group (dividers end a group).
    int marks = 0;
    for (const Fl_Menu_Item* i = viewMenu + 1; i->label(); i = i->next())
      marks += i->value() ? 1 : 0;
    EXPECT_EQ(marks, 2) << "one draw mode and one quality";
  }
  delete shell.mainWindow;  // and with it the widgets inside
  delete shell.modelWindow;
}

}  // namespace
