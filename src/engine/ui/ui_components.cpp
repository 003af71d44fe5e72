#include "engine/ui/ui_components.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/filled_sprite.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/tween.h"

namespace engine {

namespace {

std::vector<std::string> withLayout(std::initializer_list<std::string> own) {
    std::vector<std::string> keys = Widget::layoutKeys();
    keys.insert(keys.end(), own);
    return keys;
}

// One widget per node: two would fight over the node's rectangle.
template <typename W> W& addWidget(SceneObject& o, const FieldReader& f) {
    if (o.getComponent<Widget>()) f.fail("type", "the node \"" + o.name() + "\" already has a widget");
    return o.addComponent<W>();
}

void readSprite(Sprite& s, const FieldReader& f) {
    s.setSpriteName(f.string("sprite"));
    s.setSliced(f.boolean("sliced", true));
    s.readLayout(f);
    // Without a size the sprite takes its native one.
    if (f.boolean("nativeSize", !f.has("size") && !f.has("margins"))) s.makePixelPerfect();
}

void readTween(Tween& t, const FieldReader& f) {
    t.duration = f.number("duration", 0.2f);
    if (t.duration < 0.0f) f.fail("duration", "expected a duration of 0 or more seconds");
    t.delay = f.number("delay", 0.0f);
    const std::string ease =
        f.choice("ease", {"linear", "easeIn", "easeOut", "easeInOut", "backOut"}, "easeOut");
    t.ease = *easeFromName(ease);
    const std::string style = f.choice("style", {"once", "loop", "pingPong"}, "once");
    t.style = style == "loop"       ? Tween::Style::Loop
              : style == "pingPong" ? Tween::Style::PingPong
                                    : Tween::Style::Once;
    t.realTime = f.boolean("realTime", false);
    t.setEnabled(f.boolean("play", false));
}

const std::vector<std::string> kTweenKeys = {"type",     "duration", "delay", "ease", "style",
                                             "realTime", "play",     "from",  "to"};

void addClickMessages(Button& b, const FieldReader& f, BuildContext& ctx) {
    for (const FieldReader& m : f.objects("onClick")) {
        m.allowOnly({"target", "message"});
        const std::string op = m.string("message");
        ctx.objectRef(m, "target", [&b, op](SceneObject& target) { b.addClickMessage(target, op); });
    }
}

} // namespace

void registerUiComponents() {
    ComponentRegistry::add("Widget", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({}));
        addWidget<Widget>(o, f).readLayout(f);
    });
    ComponentRegistry::add("Panel", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({"radius", "clip"}));
        auto& p = addWidget<Panel>(o, f);
        p.readLayout(f);
        p.setBackground(f.has("color"));
        p.setCornerRadius(f.number("radius", 0.0f));
        p.setClipping(f.boolean("clip", false));
    });
    ComponentRegistry::add("Sprite", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({"sprite", "sliced", "nativeSize"}));
        readSprite(addWidget<Sprite>(o, f), f);
    });
    ComponentRegistry::add("FilledSprite", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({"sprite", "sliced", "nativeSize", "fill", "method", "invert"}));
        auto& s = addWidget<FilledSprite>(o, f);
        readSprite(s, f);
        s.setFillAmount(f.number("fill", 1.0f));
        const std::string m = f.choice("method", {"horizontal", "vertical", "radial"}, "horizontal");
        s.setMethod(m == "vertical" ? FilledSprite::Method::Vertical
                    : m == "radial" ? FilledSprite::Method::Radial
                                    : FilledSprite::Method::Horizontal);
        s.setInverted(f.boolean("invert", false));
    });
    ComponentRegistry::add("Texture", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({"image", "texelsPerUnit"}));
        auto& t = addWidget<TextureWidget>(o, f);
        t.readLayout(f);
        if (f.has("image")) {
            try {
                t.setImage(Image::loadResource(f.string("image")));
            } catch (const ContentError& e) {
                f.fail("image", e.what());
            }
            if (!f.has("size")) t.makePixelPerfect(f.number("texelsPerUnit", 1.0f));
        }
    });
    ComponentRegistry::add("Label", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout(
            {"text", "fontSize", "bold", "outline", "outlineColor", "align", "valign", "wrap", "shrink"}));
        auto& l = addWidget<Label>(o, f);
        l.readLayout(f);
        l.setText(f.string("text", ""));
        l.setFontSize(f.number("fontSize", 28.0f));
        if (l.fontSize() <= 0.0f) f.fail("fontSize", "expected a size above 0");
        l.setBold(f.boolean("bold", false));
        l.setOutline(f.number("outline", 0.0f), f.color("outlineColor", Color{0, 0, 0, 1}));
        const std::string h = f.choice("align", {"left", "center", "right"}, "center");
        const std::string v = f.choice("valign", {"top", "middle", "bottom"}, "middle");
        l.setAlignment(h == "left"    ? Label::HAlign::Left
                       : h == "right" ? Label::HAlign::Right
                                      : Label::HAlign::Center,
                       v == "top"      ? Label::VAlign::Top
                       : v == "bottom" ? Label::VAlign::Bottom
                                       : Label::VAlign::Middle);
        l.setWrap(f.boolean("wrap", false));
        l.setShrinkToFit(f.boolean("shrink", true));
    });
    ComponentRegistry::add("Button", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "interactable", "hitArea", "normal", "hover", "pressed", "disabled", "onClick"});
        auto& b = o.addComponent<Button>();
        b.setInteractable(f.boolean("interactable", true));
        b.setHitAreaEnabled(f.boolean("hitArea", true));
        if (f.has("normal"))
            b.setSprites(f.string("normal"), f.string("hover", ""), f.string("pressed", ""),
                         f.string("disabled", ""));
        addClickMessages(b, f, ctx);
    });
    ComponentRegistry::add("Grid", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "cellSize", "spacing", "columns", "arrangement", "centered", "hideInactive"});
        auto& g = o.addComponent<Grid>();
        g.cellSize = f.vec2("cellSize", g.cellSize);
        g.spacing = f.vec2("spacing", g.spacing);
        g.columns = f.integer("columns", 0);
        if (g.columns < 0) f.fail("columns", "expected 0 (one line) or more");
        g.arrangement = f.choice("arrangement", {"horizontal", "vertical"}, "horizontal") == "vertical"
                            ? Grid::Arrangement::Vertical
                            : Grid::Arrangement::Horizontal;
        g.centered = f.boolean("centered", false);
        g.hideInactive = f.boolean("hideInactive", true);
    });
    ComponentRegistry::add("ScrollView", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(withLayout({"direction", "wheelStep"}));
        auto& s = addWidget<ScrollView>(o, f);
        s.readLayout(f);
        s.setHitArea(f.boolean("hitArea", true));
        const std::string d = f.choice("direction", {"horizontal", "vertical", "both"}, "vertical");
        s.setDirection(d == "horizontal" ? ScrollView::Direction::Horizontal
                       : d == "both"     ? ScrollView::Direction::Both
                                         : ScrollView::Direction::Vertical);
        s.wheelStep = f.number("wheelStep", 60.0f);
    });
    ComponentRegistry::add("TweenPosition", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(kTweenKeys);
        auto& t = o.addComponent<TweenPosition>();
        t.from = f.vec2("from", glm::vec2(o.transform().localPosition()));
        t.to = f.vec2("to", glm::vec2(o.transform().localPosition()));
        readTween(t, f);
    });
    ComponentRegistry::add("TweenAlpha", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(kTweenKeys);
        auto& t = o.addComponent<TweenAlpha>();
        t.from = f.number("from", 0.0f);
        t.to = f.number("to", 1.0f);
        readTween(t, f);
    });
    ComponentRegistry::add("TweenRotation", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(kTweenKeys);
        auto& t = o.addComponent<TweenRotation>();
        t.from = f.number("from", 0.0f);
        t.to = f.number("to", 0.0f);
        readTween(t, f);
    });
    ComponentRegistry::add("TweenScale", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly(kTweenKeys);
        auto& t = o.addComponent<TweenScale>();
        t.from = f.vec2("from", glm::vec2(1.0f));
        t.to = f.vec2("to", glm::vec2(1.0f));
        readTween(t, f);
    });
}

} // namespace engine
