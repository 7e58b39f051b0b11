#include "model/zemmo_model.h"

ZemmoModel::ZemmoModel(int x, int y, int w, int h, const char* label)
    : ModelerView(x, y, w, h, label) {}
