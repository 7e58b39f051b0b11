#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/write_result.h"
#include "draw/figure_skeleton.h"
#include "files/mesh_options.h"

class Scene;

// The posed figure as a mesh file: glTF 2.0 binary (.glb) or Wavefront OBJ
// with its .mtl beside it (files/gltf_encoding.h, files/obj_encoding.h).

enum class MeshFormat { Glb, Obj };

// The figure's skeleton and its pieces at rest, read from one frame of view
// drawn in its rest pose (Scene::setRestPose), and pose, the joints as
// the view stands, from a second frame. A pending jump or hug is applied
// first. False when the two frames differ in make-up.
bool recordSkeleton(Scene& view, FigureSkeleton& skeleton, JointPose& pose);
// The joints as the view stands, from one frame drawn and recorded. False
// when the frame's make-up differs from the skeleton's rest.
bool recordPose(Scene& view, const FigureSkeleton& skeleton, JointPose& pose);

// The failure of an animated export whose figure changed its structure
// between ticks (no file written); motion names the animation ("walk").
WriteResult figureChangedDuring(const char* motion);

// Draws one frame of view synchronously while recording it and writes it to
// path in format. For OBJ both files, the .obj and its .mtl (mtlPathFor),
// are written in full through the safe save and committed as one, the .obj
// last (SafeSave::commitBoth); the result's path names the .mtl when it
// failed. Refused before anything is written: an OBJ name with a line
// break, and an .obj that would be its own .mtl (the same name, or a link
// to the other). Running out of memory fails with ENOMEM. The two frames
// differing in structure fail as figureChangedDuring(motion) when motion is
// given, else with no reason.
WriteResult exportMeshFrame(Scene& view, const std::string& path, MeshFormat format,
                            const MeshOptions& options = {}, const char* motion = nullptr);

// The walk cycle as one animated .glb: the frame as it stands, then ticks
// walk ticks (the view's animationTick), each drawn and recorded; the
// animation "walk" runs over ticks * kSecondsPerTick, its last key the frame
// after the last tick. progress, when given, hears (ticks done, ticks) after
// each. Leaves the view at the last tick. A change of the figure's
// structure is said to happen during motion.
WriteResult exportWalkCycle(Scene& view, int ticks, const std::string& path,
                            const std::function<void(int, int)>& progress = {},
                            const MeshOptions& options = {}, const char* motion = "walk");

// Any animation as one animated .glb named animationName: poseTick(k) sets
// the controls of tick k, from 0 to ticks (at least 1), before that frame is
// drawn and recorded; its joints' pose is one key (recordPose) on the
// skeleton of tick 0. keyTicks, the ticks of the program's own keys, are the
// file's keyframes, with the other ticks only where glTF's interpolation
// misses them; empty, every tick is a key. progress as for the walk. Leaves
// the view at the last tick.
WriteResult exportTickAnimation(Scene& view, int ticks,
                                const std::function<void(int tick)>& poseTick,
                                const char* animationName, const std::string& path,
                                const std::function<void(int, int)>& progress = {},
                                const MeshOptions& options = {},
                                const std::vector<int>& keyTicks = {},
                                const char* motion = "animation");

// The ticks nearest the times of keys, for exportTickAnimation.
std::vector<int> keyTicksOf(const std::vector<int>& milliseconds);

// The animation's name for a file: its base name without its ending
// ("keys/wave.anim" gives "wave"), "animation" when that leaves nothing.
std::string animationNameOf(const std::string& animationFile);

// The .mtl beside an .obj path: its ending replaced, or appended, and every
// blank of its name made '_', since readers split the .obj's mtllib line at
// blanks ("with space.obj" gives "with_space.mtl").
std::string mtlPathFor(const std::string& objPath);
