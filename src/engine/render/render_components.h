#pragma once

#include "engine/content/field_table.h"

namespace engine {

// The field tables of the drawing components.
ComponentTables renderComponents();

// Adds the content factories of this module: "Camera", "ShapeSprite" (with "shape": "box",
// "circle", "capsule", "polygon", "line" or "ring"), "ImageSprite" and "ParticleSystem".
// Safe to call more than once.
void registerRenderComponents();

} // namespace engine
