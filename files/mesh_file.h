#pragma once

#include <functional>
#include <string>

class ModelerView;

// The posed figure as a mesh file: glTF 2.0 binary (.glb) or Wavefront OBJ
// with its .mtl beside it (files/gltf_encoding.h, files/obj_encoding.h).

enum class MeshFormat { Glb, Obj };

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
// animation runs over ticks * kSecondsPerTick, its last key the frame after
// the last tick. Leaves the view at the last tick.
MeshExportResult exportWalkCycle(ModelerView& view, int ticks, const std::string& path);

// Any animation as one animated .glb named animationName: poseTick(k) sets
// the controls of tick k, from 0 to ticks (at least 1), before that frame is
// drawn and recorded. Leaves the view at the last tick.
MeshExportResult exportTickAnimation(ModelerView& view, int ticks,
                                     const std::function<void(int tick)>& poseTick,
                                     const char* animationName, const std::string& path);

// The .mtl name beside an .obj path: its ending replaced, or appended.
std::string mtlPathFor(const std::string& objPath);
