#pragma once

#include "engine/content/field_table.h"
#include "engine/ui/widget.h"

namespace engine {

// The field tables of the screen components (docs/content.md lists their fields).
ComponentTables uiComponents();

// Screen units (a 1280 by 720 view): the bound of a widget's sizes and places. It catches typos,
// not designs.
constexpr double kScreenBound = 100000.0;

namespace detail {
// One widget per node: two would fight over the node's rectangle.
template <typename W> W& addWidget(SceneObject& o, const FieldReader& f) {
    if (o.getComponent<Widget>()) f.fail("type", "the node \"" + o.name() + "\" already has a widget");
    return o.addComponent<W>();
}

// Checks the numbers of a field the widget reads itself (Widget::readLayout).
template <typename W> typename Fields<W>::Read checkLayoutNumbers(const char* name, Range r) {
    const std::string key = name;
    return [key, r](const FieldReader& f) -> typename Fields<W>::Apply {
        if (!f.has(key)) return {};
        if (f.json()[key].is_number())
            checkedNumber(f, key, r, false);
        else if (f.json()[key].is_array())
            for (float v : f.numbers(key)) checkRange(f, key, v, r, false);
        return {};
    };
}
} // namespace detail

// The table of a widget type, one widget per node, starting with the layout every widget reads
// (Widget::readLayout). `layoutFirst` lays the widget out before its own fields are applied;
// otherwise its own `finish` step calls readLayout.
template <typename W>
std::shared_ptr<Fields<W>> widgetFields(const char* type, const char* summary, bool layoutFirst = true) {
    const Range coord = Range::from(-kScreenBound, kScreenBound);
    auto t = fieldsOf<W>(type, summary);
    t->custom("anchor", "anchor name", "\"center\"", "")
        .note("the point of the parent the widget hangs from, or a stretch")
        .custom("anchorMin", "[x, y]", "from anchor", "")
        .custom("anchorMax", "[x, y]", "from anchor", "")
        .custom("pivot", "anchor name or [x, y]", "\"center\"", "")
        .custom("size", "[w, h]", "[100, 100]", "each " + coord.text(),
                detail::checkLayoutNumbers<W>("size", coord))
        .custom("margins", "[left, top, right, bottom]", "none", "each " + coord.text(),
                detail::checkLayoutNumbers<W>("margins", coord))
        .note("insets from the anchors of a stretched widget")
        .custom("alpha", "number", "1", "0 to 1 (clamped)")
        .custom("color", "colour", "#ffffff", "")
        .custom("order", "integer", "0", coord.text(true), detail::checkLayoutNumbers<W>("order", coord))
        .note("higher draws above")
        .custom("hitArea", "boolean", "true", "")
        .custom("enabled", "boolean", "true", "");
    if (layoutFirst) {
        t->make([](SceneObject& o, const FieldReader& f) -> W& {
            W& w = detail::addWidget<W>(o, f);
            w.readLayout(f);
            return w;
        });
    } else {
        t->make([](SceneObject& o, const FieldReader& f) -> W& { return detail::addWidget<W>(o, f); });
    }
    return t;
}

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
