/*
 * Builds the program's two windows and its menu, and holds menu callbacks that change how the
 * model is drawn or seen. The constructor makes the widgets and a menu array of the shell's own;
 * Show then puts the windows on screen. A callback finds its shell in one of two ways: from the
 * item's user data, or, for radio items, whose data is their choice, from the menu bar's. The
 * callbacks then set a draw setting, the camera or a flag, and redraw the view where the picture
 * changes at once.
 */
#include "app/modeler_shell.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Pack.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Window.H>

#include <string>

#include "app/controls_browser.h"
#include "app/pose_library_window.h"
#include "app/timeline_strip.h"
#include "app/unsaved_work.h"
#include "app/window_placement.h"
#include "draw/draw_state.h"
#include "view/framing.h"
#include "view/modeler_view.h"

namespace {

// Used both for the strip and for the main window's height, so the strip at y 326 ends at the
// window's bottom edge, 326 + 36 = 362.
constexpr int kTimelineHeight = 36;

// The View items carry their draw mode or quality as their user data.
template <typename T>
void* choice(T value) {
  // The number itself is stored in the pointer, which must not be dereferenced. The radio
  // callbacks cast back through the same integer type.
  return reinterpret_cast<void*>(static_cast<fl_intptr_t>(value));
}

// The desktop entry's StartupWMClass: the desktop finds the entry's name
// and icon for both windows by it.
const char kWindowClass[] = "quorin-modeler";

// The Model window types nothing, so the timeline's keys work there,
// wherever the pointer is.
class ModelWindow : public Fl_Window {
 public:
  ModelWindow(int w, int h, const char* title, TimelineHost& keys)
      : Fl_Window(w, h, title), keys_(keys) {}
  int handle(int event) override {
    // Returning 1 marks the key as used, so the toolkit does not offer it again as a menu
    // shortcut. A key that timelineKey declines gets the window's normal handling.
    if (event == FL_KEYBOARD && timelineKey(keys_, Fl::event_key())) return 1;
    return Fl_Window::handle(event);
  }

 private:
  // Held by reference, so the host must be there for as long as this window can receive keys.
  TimelineHost& keys_;
};

}  // namespace

// Each shell's menu is a copy (ModelerShell::menu).
// Fields: label, shortcut, callback, user data, flags, label type, font, size, colour.
// One item a line.
// clang-format off
const Fl_Menu_Item mainMenuItems[] = {
    {"File", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Save Raytracer File", 0, saveRayFileCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Save Image File", 0, saveImageFileCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Open Position File", FL_CTRL + 'o', openPositionFileCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Save Position File", FL_CTRL + 's', savePositionFileCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export Mesh File", FL_CTRL + 'e', exportMeshFileCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Exit", FL_CTRL + 'q', exitCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Edit", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Undo", FL_CTRL + 'z', undoCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    // ctrl+y redoes too (ModelerApplication::ShortcutHandler).
    {"Redo", FL_CTRL + FL_SHIFT + 'z', redoCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Reset Pose", 0, resetPoseCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Copy Pose", FL_CTRL + 'c', copyPoseCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Paste Pose", FL_CTRL + 'v', pastePoseCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Mirror Pose", FL_CTRL + 'm', mirrorPoseCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Pin Feet", 0, pinFeetCallback, nullptr, FL_MENU_TOGGLE | FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Pose Library", 0, poseLibraryCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"View", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Normal", 0, drawModeCallback, choice(DrawMode::Normal), FL_MENU_RADIO | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Flat Shaded", 0, drawModeCallback, choice(DrawMode::FlatShaded), FL_MENU_RADIO, FL_NORMAL_LABEL, 0, 14, 0},
    {"Wireframe", 0, drawModeCallback, choice(DrawMode::Wireframe), FL_MENU_RADIO | FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"High Quality", 0, qualityCallback, choice(Quality::High), FL_MENU_RADIO, FL_NORMAL_LABEL, 0, 14, 0},
    {"Medium Quality", 0, qualityCallback, choice(Quality::Medium), FL_MENU_RADIO | FL_MENU_VALUE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Low Quality", 0, qualityCallback, choice(Quality::Low), FL_MENU_RADIO, FL_NORMAL_LABEL, 0, 14, 0},
    {"Poor Quality", 0, qualityCallback, choice(Quality::Poor), FL_MENU_RADIO | FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Reset Camera", 0, resetCameraCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Frame Figure", 0, frameFigureCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Full Detail While Moving", 0, fullDetailCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Onion Skin", 0, onionSkinCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Smooth Edges in Saved Frames", 0, smoothEdgesCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {"Animate", 0, nullptr, nullptr, FL_SUBMENU, FL_NORMAL_LABEL, 0, 14, 0},
    {"Enable", 0, animateCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export Walk Cycle", 0, exportWalkCycleCallback, nullptr, FL_MENU_DIVIDER, FL_NORMAL_LABEL, 0, 14, 0},
    {"Add Key", FL_CTRL + 'k', addKeyCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Delete Key", 0, deleteKeyCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Play Keys", 0, playKeysCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Key Camera", 0, keyCameraCallback, nullptr, FL_MENU_TOGGLE, FL_NORMAL_LABEL, 0, 14, 0},
    {"Open Animation File", 0, openAnimationFileCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Save Animation File", 0, saveAnimationFileCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export Animation", 0, exportAnimationCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {"Export Turntable", 0, exportTurntableCallback, nullptr, 0, FL_NORMAL_LABEL, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
};
// clang-format on

ModelerShell::ModelerShell(ModelerApplication& application, TimelineHost& keys)
    : application(application), imageChooser(nullptr) {
  mainWindow = new Fl_Window(395, 326 + kTimelineHeight, "Quorin Modeler");
  mainWindow->callback(windowCloseCallback, this);
  mainWindow->when(FL_WHEN_NEVER);
  mainWindow->xclass(kWindowClass);

  menuBar = new Fl_Menu_Bar(0, 0, 395, 25);
  // Radio callbacks come with the bar as their widget, and shellOf reads the shell from here.
  menuBar->user_data(this);
  // size() counts up to and including the null that closes the outermost level, passing over those
  // that end submenus; each submenu therefore needs its own null. In the copy, items with a
  // callback get this shell as their data, except the radio items. Toggle marks also live in the
  // copy, so one shell's marks do not show in another's.
  menu.assign(mainMenuItems, mainMenuItems + mainMenuItems->size());
  // The radio items keep their choice as theirs.
  for (Fl_Menu_Item& item : menu)
    if (item.callback_ && !(item.flags & FL_MENU_RADIO)) item.user_data_ = this;
  // The bar uses this array in place rather than copying it, so the vector must not grow or be
  // reassigned while the bar is in use.
  menuBar->menu(menu.data());

  controlsBrowser = new ControlsBrowser(0, 25, 140, 300, "Controls");
  controlsBrowser->type(FL_MULTI_BROWSER);
  controlsBrowser->textsize(10);
  controlsBrowser->callback(controlsBrowserCallback, this);
  // The current group is still the main window. Extra width goes to the list, while the sliders
  // beside it keep their width and move right; extra height goes to both.
  Fl_Group::current()->resizable(controlsBrowser);

  controlsScroll = new Fl_Scroll(145, 25, 250, 300);
  controlsScroll->type(Fl_Scroll::VERTICAL_ALWAYS);
  controlsScroll->when(FL_WHEN_CHANGED);

  // 25 pixels narrower than the scroll area, which leaves room for its permanent scroll bar. The
  // pack starts empty; ModelerApplication::Init opens it again to add the labels and sliders.
  controlsPack = new Fl_Pack(145, 25, 225, 300);
  controlsPack->end();
  // Closing the pack and then the scroll makes the main window current again, so the timeline
  // strip becomes its child and does not scroll with the sliders.
  controlsScroll->end();
  timeline = new TimelineStrip(0, 326, 395, kTimelineHeight, keys);
  // Must come before the next window is made, or that one would become a child of this one instead
  // of a top-level window.
  mainWindow->end();

  modelWindow = new ModelWindow(kViewWidth, kViewHeight, "Model", keys);
  modelWindow->callback(windowCloseCallback, this);
  modelWindow->when(FL_WHEN_NEVER);
  modelWindow->xclass(kWindowClass);
  // A placeholder: the application's factory replaces it with the model's.
  view = new ModelerView(0, 0, kViewWidth, kViewHeight, "ModelerView");
  Fl_Group::current()->resizable(view);
  modelWindow->end();
}

void ModelerShell::Show(int argc, char** argv) {
  // With arguments, the main window takes the toolkit's options, such as its geometry, so it has
  // to be shown before the other one is placed.
  if (argc > 0)
    mainWindow->show(argc, argv);
  else
    mainWindow->show();
  // Placed after the main window is shown and before the Model window is, so that the latter opens
  // in position.
  placeBeside(*mainWindow, *modelWindow);
  modelWindow->show();
  view->show();
}

// Returns the first match, a pointer into this shell's own menu, so changing its flags changes the
// mark shown. For a callback shared by several items this is not the chosen one: drawModeCallback
// always gives Normal. Null when no item has the callback.
Fl_Menu_Item* ModelerShell::menuItem(Fl_Callback* callback) {
  for (Fl_Menu_Item& item : menu)
    if (item.callback_ == callback) return &item;
  return nullptr;
}

// The cast is unchecked: the widget's user data must be a shell, as the constructor sets it for
// the menu bar, the list and both windows.
ModelerShell* shellOf(Fl_Widget* widget) { return static_cast<ModelerShell*>(widget->user_data()); }

namespace {

void redrawView(Fl_Widget* widget) { shellOf(widget)->view->redraw(); }

}  // namespace

// Here data is the draw mode, not the shell, so the view to redraw is found through the widget.
void drawModeCallback(Fl_Widget* widget, void* data) {
  setDrawMode(static_cast<DrawMode>(reinterpret_cast<fl_intptr_t>(data)));
  redrawView(widget);
}

// The divider after Wireframe ends the toolkit's radio group, so picking a quality leaves the draw
// mode's mark alone.
void qualityCallback(Fl_Widget* widget, void* data) {
  setQuality(static_cast<Quality>(reinterpret_cast<fl_intptr_t>(data)));
  redrawView(widget);
}

void resetCameraCallback(Fl_Widget*, void* data) {
  ModelerView* view = shellOfItem(data)->view;
  resetCamera(*view->camera);
  view->redraw();
}

void fullDetailCallback(Fl_Widget* widget, void* data) {
  // The toolkit has flipped the toggle of the item it passes on as picked.
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  // With no picked item the flag reads as off. It is only stored here, without a redraw.
  shellOfItem(data)->view->fullDetailWhileMoving = item && item->value() != 0;
}

void smoothEdgesCallback(Fl_Widget* widget, void* data) {
  // Read the same way as the toggle above, but kept in the shell instead of the view.
  const Fl_Menu_Item* item = static_cast<Fl_Menu_*>(widget)->mvalue();
  shellOfItem(data)->smoothEdges = item && item->value() != 0;
}

void frameFigureCallback(Fl_Widget*, void* data) {
  ModelerView* view = shellOfItem(data)->view;
  // A tenth of the frame's half extent stays free on every side.
  constexpr double kMargin = 1.1;
  // A view of no height counts as one pixel high, which keeps the aspect ratio below from dividing
  // by zero.
  const int height = view->h() > 0 ? view->h() : 1;
  // The width becomes a double before the division: 600 by 400 gives 1.5, where whole numbers
  // would give 1.
  frameSpheres(*view->camera, view->sceneBounds(), static_cast<double>(view->w()) / height,
               kMargin);
  view->redraw();
}
