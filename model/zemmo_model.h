#pragma once

#include "view/modeler_view.h"

class ZemmoModel : public ModelerView {
 public:
  ZemmoModel(int x, int y, int w, int h, const char* label);
};
