#pragma once

#include <cstdio>

enum DrawMode { Normal = 1, Wireframe = 2, FlatShaded = 3 };
enum Quality { High = 0, Medium = 1, Low = 2, Poor = 3 };

// The process-wide draw state. Created on first use, never destroyed.
class DrawState {
 public:
  static DrawState* Instance();

  std::FILE* rayFile = nullptr;  // open only while a ray export runs
  int drawMode = Normal;         // a DrawMode
  int quality = Medium;          // a Quality
  // The default material; only the ray export reads it.
  const float ambient[4] = {0, 0, 0, 1};
  const float diffuse[4] = {0.5f, 0.5f, 0.5f, 1};
  const float specular[4] = {1, 1, 1, 1};
  const float shininess = 0.5f;

 private:
  DrawState() = default;
};

DrawState* setDrawMode(int mode);
DrawState* setQuality(int quality);
// Slices and stacks (or loops) of every primitive at a quality.
int slicesForQuality(int quality);
// Sets polygon mode and shade model from the draw mode; nothing restores them.
void applyDrawMode();

// A sphere centred at the modelview origin.
void renderSphere(double radius);
// A capped cylinder or cone along +z from z = 0 (baseRadius) to z = height
// (topRadius); a cap is drawn only for a radius strictly above zero.
void renderCylinder(double height, double baseRadius, double topRadius);
