/*
 * Ties the camera's lifetime to the scene that owns it.
 */
#include "view/scene.h"

#include "view/camera.h"

Scene::Scene() : camera(new ModelerCamera()) {}

Scene::~Scene() { delete camera; }
