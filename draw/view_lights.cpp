/*
 * Supplies two fixed white lights, on opposite sides of z = 0.
 */
#include "draw/view_lights.h"

#include <GL/gl.h>

const ViewLight kViewLights[2] = {
    {GL_LIGHT0, {4, 2, -4, 0}, {1, 1, 1, 1}},
    {GL_LIGHT1, {-2, 1, 5, 0}, {1, 1, 1, 1}},
};
