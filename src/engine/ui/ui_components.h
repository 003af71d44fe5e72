#pragma once

#include "engine/content/field_table.h"

namespace engine {

// The field tables of the screen components (docs/content.md lists their fields).
ComponentTables uiComponents();

// Registers the UI component types for content files, so screens can be described in
// content/ui/*.json as templates:
//   Widget, Panel, Label, Sprite, FilledSprite, Texture — one widget per node, with the layout
//     fields anchor | anchorMin + anchorMax, pivot, size, margins, alpha, color, order, hitArea,
//     enabled; the node's position, rotation and scale place it;
//   Button (on a node with a widget), Grid, ScrollView, TweenPosition, TweenAlpha, TweenRotation,
//     TweenScale.
// Safe to call more than once.
void registerUiComponents();

} // namespace engine
