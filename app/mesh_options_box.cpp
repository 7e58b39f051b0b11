/*
 * Lays out four check boxes in one row, ticked from a MeshOptions, and reads their present state
 * back into a new one.
 */
#include "app/mesh_options_box.h"

#include <FL/Fl_Check_Button.H>

namespace {

Fl_Check_Button* check(int x, int w, const char* label, bool on, const char* tip) {
  auto* b = new Fl_Check_Button(x, 0, w, 25, label);
  b->value(on ? 1 : 0);
  b->tooltip(tip);
  return b;
}

}  // namespace

// Fl_Group's constructor makes this the current group, so the boxes join it until end(). Offsets
// and widths fill the row exactly, 110 + 100 + 100 + 150 = 460; widening one box means moving
// those after it.
MeshOptionsBox::MeshOptionsBox(const MeshOptions& start) : Fl_Group(0, 0, 460, 25) {
  game_ = check(0, 110, "Game detail", start.game, "At most 30000 triangles");
  compress_ = check(110, 100, "Compress", start.compress,
                    "glTF: meshoptimizer compression, for three.js and engines that decode it");
  join_ = check(210, 100, "One mesh", start.join,
                "glTF: one skinned mesh, one primitive per material");
  alone_ = check(310, 150, "Character only", start.characterOnly,
                 "glTF: without the camera and the lights");
  end();
}

MeshOptions MeshOptionsBox::value() const {
  MeshOptions o;
  o.game = game_->value() != 0;
  o.compress = compress_->value() != 0;
  o.join = join_->value() != 0;
  o.characterOnly = alone_->value() != 0;
  return o;
}
