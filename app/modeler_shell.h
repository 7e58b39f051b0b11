#pragma once

#include <FL/Fl_Menu_Item.H>

#include <functional>
#include <string>
#include <vector>

#include "common/write_result.h"
#include "files/mesh_options.h"

class Fl_Browser;
class Fl_File_Chooser;
class Fl_Menu_Bar;
class Fl_Pack;
class Fl_Scroll;
class Fl_Widget;
class Fl_Window;
class ModelerApplication;
class ModelerView;
struct ExportFormat;
enum class ExportCommand;
enum class UnsavedMoment;
struct ExportJob;
class TimelineHost;
class TimelineStrip;

// The two top-level windows and their widgets. The record belongs to the
// application; the widgets belong to the toolkit's tree and live until the
// process ends. Both windows carry the shell as their user data, and so do
// the menu bar, the items of its menu and the Controls list.
class ModelerShell {
 public:
  // The menus' commands act on application; the timeline strip shows and
  // changes keys (the application's too: Init passes it twice). Both
  // outlive the shell.
  ModelerShell(ModelerApplication& application, TimelineHost& keys);
  // argv's toolkit options, already parsed, apply to the main window.
  void Show(int argc = 0, char** argv = nullptr);

  // File commands (the menu callbacks pass their arguments on; both ignored).
  void SaveImageFile(Fl_Widget* widget, void* data);
  void SavePositionFile(Fl_Widget* widget, void* data);
  // Save Position File itself: true once the pose is saved, false when the
  // person cancelled or the save failed (and alerted).
  bool SavePose();
  void OpenPositionFile(Fl_Widget* widget, void* data);
  // The open command once a name is chosen (also `quorin-modeler FILE`): one
  // undo step; a file that cannot be read alerts and changes nothing.
  void OpenPositionFileNamed(const std::string& path);
  void ExportMeshFile(Fl_Widget* widget, void* data);
  void ExportWalkCycle(Fl_Widget* widget, void* data);
  // Animate's file commands (app/animation_commands.cpp).
  void OpenAnimationFile(Fl_Widget* widget, void* data);
  void SaveAnimationFile(Fl_Widget* widget, void* data);
  // Save Animation File itself: true once the keys are saved.
  bool SaveKeys();
  // Before moment would lose what changed since it was last opened or saved
  // (the pose, the keys or both): asks whether to save it (Save, Discard,
  // Cancel); Save saves each through its own chooser. True when the command
  // may go on: nothing changed, Discard, or everything saved.
  bool SettleUnsaved(UnsavedMoment moment);
  void ExportAnimation(Fl_Widget* widget, void* data);
  // Animate / Export Turntable (app/turntable_command.cpp).
  void ExportTurntable(Fl_Widget* widget, void* data);

  ModelerApplication& application;
  Fl_Window* mainWindow;
  Fl_File_Chooser* imageChooser;           // the latest Save Image File chooser, or null
  Fl_File_Chooser* meshChooser = nullptr;  // the latest Export Mesh File chooser, or null
  MeshOptions meshOptions;  // its choices of the file's shape, kept for the next
  Fl_Menu_Bar* menuBar;
  // The bar's menu: mainMenuItems with the shell as the items' user data. The
  // bar uses it in place and keeps the marks of its toggles and radio items in
  // it; menuItem finds the item with that callback, to set its mark.
  std::vector<Fl_Menu_Item> menu;
  Fl_Menu_Item* menuItem(Fl_Callback* callback);
  Fl_Browser* controlsBrowser;
  Fl_Scroll* controlsScroll;
  Fl_Pack* controlsPack;
  Fl_Window* modelWindow;
  ModelerView* view;
  TimelineStrip* timeline;  // under the sliders
  Fl_Window* poseLibrary = nullptr;  // Edit / Pose Library's window, made on first use
  // View / Smooth Edges in Saved Frames: the frames the commands save (not
  // the screen's) take this many samples a pixel (files/frame_capture.h).
  bool smoothEdges = false;
  int savedFrameSamples() const { return smoothEdges ? 8 : 1; }

  // Where each kind of file chooser starts: the directory last used for
  // that kind; empty until then (the working directory).
  std::string positionDirectory, rayDirectory, imageDirectory, meshDirectory, animationDirectory;
  // The keys' name in an animated .glb: that of the animation file last
  // opened or saved.
  std::string animationName = "animation";
};

// The name a chooser for a kind of file starts with: its last directory
// (or the working directory) with a slash, so the name field is empty.
std::string chooserStart(const std::string& lastDirectory);

// Before a save over path: asks "Replace NAME?" (Replace, Cancel) when path
// is an existing regular file, reached through links. True when nothing is
// there to replace or the person chose Replace.
bool mayReplace(const std::string& path);

// Before an animated export to name, a pattern of frames 0 to last when
// pattern is set: asks mayReplace of the first of its files already there.
bool mayReplaceFrames(const std::string& name, bool pattern, int last);
// Before command writes count frames: above kLargeExportFrames, asks
// whether to write them all, stating their number. True to go on.
bool mayWriteFrames(const char* command, long count);
// Shows a chooser titled title for a new file, starting in start, with
// filter's patterns, and waits. False when cancelled; else name is the
// name chosen with, when it has no ending, the ending the current filter
// gives: frames (a PNG pattern) for the first, the pattern's own for the
// rest, or for the second too when second is given.
bool chooseAnimationName(const char* title, const std::string& start, const std::string& filter,
                         const char* first, const char* second, std::string& name);
// Writes count PNG frames of view to the pattern name, each of samples
// samples a pixel, pose(k) setting frame k before it is drawn, progress
// (when given) hearing (frames done, count) after each. The frames go in
// place together once all are written, so that a failure, or Cancel thrown
// by progress, keeps every old one. A failure's path names its frame's file.
WriteResult writePngFrames(ModelerView& view, const std::string& name, int count, int samples,
                           const std::function<void(int frame)>& pose,
                           const std::function<void(int done, int count)>& progress = {});

// The alert of a failed command: the fixed text, then a line naming the file
// and the reason.
void alertFileFailure(const char* fixedText, const std::string& path, const std::string& reason);
// The fixed text of a command refused before it tried anything (a name whose
// ending it cannot write, nothing to export); "Save failed!" stays for
// writes that failed.
extern const char kNothingSaved[];
// The format command saves a chosen name in and the name it saves (a name
// without an ending gets one: formatToSave); null after an alert listing
// the endings command writes.
const ExportFormat* formatToSaveOrAlert(ExportCommand command, const char* chosen,
                                        const char* pattern, std::string& name);
// The system's reason for a failure with that errno, or what failed when the
// system gave none (an image the encoder refused).
std::string systemReason(int error, const char* otherwise);

// The shell of a menu item's callback: the item's user data (data).
inline ModelerShell* shellOfItem(void* data) { return static_cast<ModelerShell*>(data); }
// The shell of the menu bar or the Controls list: its user data. The View
// menu's radio items carry their choice as their own, and reach the shell so.
ModelerShell* shellOf(Fl_Widget* widget);

// The main window's menu as built; every shell uses a copy of its own.
extern const Fl_Menu_Item mainMenuItems[];

void windowCloseCallback(Fl_Widget* widget, void* data);
void exitCallback(Fl_Widget* widget, void* data);
// widget is the menu bar; its picked item is the Enable toggle.
void animateCallback(Fl_Widget* widget, void* data);
void controlsBrowserCallback(Fl_Widget* widget, void* data);

// The View menu's two radio groups; data is the item's DrawMode or Quality.
void drawModeCallback(Fl_Widget* widget, void* data);
void qualityCallback(Fl_Widget* widget, void* data);

void saveRayFileCallback(Fl_Widget* widget, void* data);
void saveImageFileCallback(Fl_Widget* widget, void* data);
void openPositionFileCallback(Fl_Widget* widget, void* data);
void savePositionFileCallback(Fl_Widget* widget, void* data);

// The Edit menu.
void undoCallback(Fl_Widget* widget, void* data);
void redoCallback(Fl_Widget* widget, void* data);
void resetPoseCallback(Fl_Widget* widget, void* data);
void mirrorPoseCallback(Fl_Widget* widget, void* data);
void copyPoseCallback(Fl_Widget* widget, void* data);
void pastePoseCallback(Fl_Widget* widget, void* data);
void pinFeetCallback(Fl_Widget* widget, void* data);
// View / Reset Camera and View / Frame Figure.
void resetCameraCallback(Fl_Widget* widget, void* data);
void frameFigureCallback(Fl_Widget* widget, void* data);
// View / Full Detail While Moving: the camera's motion keeps full detail.
void fullDetailCallback(Fl_Widget* widget, void* data);
// View / Onion Skin (app/onion_skin_command.cpp).
void onionSkinCallback(Fl_Widget* widget, void* data);
// View / Smooth Edges in Saved Frames.
void smoothEdgesCallback(Fl_Widget* widget, void* data);
void exportMeshFileCallback(Fl_Widget* widget, void* data);
void exportWalkCycleCallback(Fl_Widget* widget, void* data);
// The keyed-pose items of the Animate menu.
void addKeyCallback(Fl_Widget* widget, void* data);
void deleteKeyCallback(Fl_Widget* widget, void* data);
// widget is the menu bar; its picked item is the Play Keys toggle.
void playKeysCallback(Fl_Widget* widget, void* data);
void keyCameraCallback(Fl_Widget* widget, void* data);
void openAnimationFileCallback(Fl_Widget* widget, void* data);
void saveAnimationFileCallback(Fl_Widget* widget, void* data);
void exportAnimationCallback(Fl_Widget* widget, void* data);
void exportTurntableCallback(Fl_Widget* widget, void* data);
