#pragma once

#include <FL/Fl_Group.H>

#include "files/mesh_options.h"

class Fl_Check_Button;

// The Export Mesh File chooser's row of choices for the file's shape: the
// game detail, compression, one joined mesh and the character alone. The
// chooser owns it once added (Fl_File_Chooser::add_extra).
class MeshOptionsBox : public Fl_Group {
 public:
  explicit MeshOptionsBox(const MeshOptions& start);
  MeshOptions value() const;

 private:
  Fl_Check_Button* game_;
  Fl_Check_Button* compress_;
  Fl_Check_Button* join_;
  Fl_Check_Button* alone_;
};
