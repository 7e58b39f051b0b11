#pragma once

// The only GLU primitives of the figure. Both apply the draw mode first and,
// while a ray export is open, write an object block instead of drawing.

// A sphere centred at the modelview origin.
void renderSphere(double radius);
// A capped cylinder or cone along +z from z = 0 (baseRadius) to z = height
// (topRadius); a cap is drawn only for a radius strictly above zero.
void renderCylinder(double height, double baseRadius, double topRadius);
