#pragma once

#include <functional>
#include <string>
#include <vector>

#include "draw/figure_recording.h"

class ModelerView;

// The posed figure as a mesh file: glTF 2.0 binary (.glb) or Wavefront OBJ
// with its .mtl beside it. Geometry in world coordinates (the model's units
// as metres, +y up), one named node or object per piece.

enum class MeshFormat { Glb, Obj };

// The camera as the view sees it: a 30-degree vertical field of view, near
// and far planes 1 and 100, in world coordinates.
struct MeshCamera {
  double eye[3] = {0, 0, 1};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
  double aspect = 1;  // width over height
};

// Encoders, without files. Each false only when the library refused.
bool encodeGlb(const FigureRecording& frame, const MeshCamera& camera,
               std::vector<unsigned char>& out);
// ticks[k] is the figure after k ticks, secondsPerTick apart; they must have
// the same structure (FigureRecording::sameStructure) and there must be at
// least two. The scene is ticks[0]; every matrix operation whose value
// changes gets one channel, rotation or translation.
bool encodeAnimatedGlb(const std::vector<FigureRecording>& ticks, double secondsPerTick,
                       const MeshCamera& camera, std::vector<unsigned char>& out,
                       const char* animationName = "walk");
// The .obj text refers to its materials as mtlName (a name beside it).
void encodeObj(const FigureRecording& frame, const std::string& mtlName, std::string& obj,
               std::string& mtl);

// How an export ended; errno tells the system's reason after WriteFailed.
enum class MeshExportResult {
  Written,
  WriteFailed,   // a file could not be written in full; old files stay as they were
  ShapeChanged,  // the figure's structure changed during the walk (no file written)
};

// Draws one frame of view synchronously while recording it and writes it to
// path in format. For OBJ the .mtl (path with its ending replaced) is
// written first, then the .obj, each through the safe save.
MeshExportResult exportMeshFrame(ModelerView& view, const std::string& path, MeshFormat format);

// The walk cycle as one animated .glb: the frame as it stands, then ticks
// walk ticks (the view's animationTick), each drawn and recorded; the
// animation runs over ticks * 0.025 seconds, its last key the frame after
// the last tick. Leaves the view at the last tick.
MeshExportResult exportWalkCycle(ModelerView& view, int ticks, const std::string& path);

// Any animation as one animated .glb named animationName: poseTick(k) sets
// the controls of tick k, from 0 to ticks (at least 1), before that frame is
// drawn and recorded. Leaves the view at the last tick.
MeshExportResult exportTickAnimation(ModelerView& view, int ticks,
                                     const std::function<void(int tick)>& poseTick,
                                     const char* animationName, const std::string& path);

// The timer's period: one walk tick, in seconds.
constexpr double kSecondsPerTick = 0.025;
// One loop of the walk: the left thigh runs from -31 to 31 and back.
constexpr int kWalkCycleTicks = 124;

// The .mtl name beside an .obj path: its ending replaced, or appended.
std::string mtlPathFor(const std::string& objPath);
