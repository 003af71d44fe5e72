/*
 * Describes the UI components to the content loader: for each type a table of field names,
 * defaults, allowed ranges and the setters or members they go to. Simple fields bind straight to a
 * setter or member. Where one setter needs several fields, or a value depends on which fields were
 * written, a custom reader or a finish step reads them together. uiComponents builds the tables
 * and registerUiComponents hands them over once per process.
 */
#include "engine/ui/ui_components.h"

#include "engine/content/field_table.h"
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

#include <optional>

namespace engine {

namespace {

// Places and seconds. The bounds catch typos, not designs.
constexpr double kScreen = kScreenBound;
// Signed, for positions, spacing and angles; sizes use ranges that start at 0.
const Range kCoord = Range::from(-kScreen, kScreen);
const Range kTime = Range::from(0, 3600);

// A sprite's name and slicing, then its layout: without a size it takes its native one.
template <typename S> void spriteFields(Fields<S>& t) {
    // Works for Sprite and for FilledSprite, since the setters bound here are those of Sprite.
    t.string("sprite", &Sprite::setSpriteName, "")
        .required()
        .boolean("sliced", &Sprite::setSliced, true)
        .custom("nativeSize", "boolean", "true unless size or margins is written", "")
        .finish([](S& s, const FieldReader& f, BuildContext&) {
            // The layout is read first, so a native size is applied on top of it. Writing "size"
            // or "margins" turns the native size off by default, but an explicit "nativeSize" wins
            // over both.
            s.readLayout(f);
            if (f.boolean("nativeSize", !f.has("size") && !f.has("margins"))) s.makePixelPerfect();
        });
}

// `ends` declares the tween's from and to, which are set before the tween may start playing.
template <typename T>
std::shared_ptr<Fields<T>> tween(const char* type, const char* summary,
                                 const std::function<void(Fields<T>&)>& ends) {
    // `ends` runs before the shared fields are declared, which puts from and to ahead of "play".
    auto t = fieldsOf<T>(type, summary);
    ends(*t);
    // "play" comes last and maps to setEnabled, not to Tween::play: an enabled tween is a running
    // one, and a new one starts at factor 0 going forward. The ease names are the same five that
    // easeFromName accepts, so a new curve has to be added in both places.
    t->number("duration", &Tween::duration, 0.2f, kTime)
        .number("delay", &Tween::delay, 0.0f, kTime)
        .choice("ease", &Tween::ease,
                {{"linear", Ease::Linear},
                 {"easeIn", Ease::EaseIn},
                 {"easeOut", Ease::EaseOut},
                 {"easeInOut", Ease::EaseInOut},
                 {"backOut", Ease::BackOut}},
                Ease::EaseOut)
        .choice("style", &Tween::style,
                {{"once", Tween::Style::Once},
                 {"loop", Tween::Style::Loop},
                 {"pingPong", Tween::Style::PingPong}},
                Tween::Style::Once)
        .boolean("realTime", &Tween::realTime, false)
        .boolean("play", &Tween::setEnabled, false);
    return t;
}

// The four sprite fields are declared without a reader of their own, because setSprites takes them
// in one call; the finish step reads them together.
std::shared_ptr<const ComponentTable> button() {
    auto t = fieldsOf<Button>("Button", "Makes the node's widget clickable.");
    t->boolean("interactable", &Button::setInteractable, true)
        .boolean("hitArea", &Button::setHitAreaEnabled, true)
        .custom("normal", "sprite name", "none", "")
        .note("with hover, pressed and disabled: the sprites of its states")
        .custom("hover", "sprite name", "normal", "")
        .custom("pressed", "sprite name", "normal", "")
        .custom("disabled", "sprite name", "normal", "")
        .custom("onClick", "list of {target: node path, message}", "[]", "",
                [](const FieldReader& f) -> Fields<Button>::Apply {
                    // The messages are gathered while the field is read, so a wrong key is met
                    // before a button is touched. An empty list returns an empty Apply, as there
                    // is nothing to do to the button.
                    std::vector<std::pair<FieldReader, std::string>> messages;
                    for (const FieldReader& m : f.objects("onClick")) {
                        m.allowOnly({"target", "message"});
                        messages.emplace_back(m, m.string("message"));
                    }
                    if (messages.empty()) return {};
                    return [messages](Button& b, BuildContext* ctx) {
                        // This step uses the context, unlike the other Apply functions here, so
                        // ctx must not be null. The FieldReader is kept with each message because
                        // objectRef needs it to look up "target".
                        for (const auto& message : messages) {
                            const std::string op = message.second;
                            // The callback holds the button by reference, so the button has to
                            // exist for as long as the callback may run; the message text is
                            // copied into it.
                            ctx->objectRef(message.first, "target",
                                           [&b, op](SceneObject& target) { b.addClickMessage(target, op); });
                        }
                    };
                })
        .finish([](Button& b, const FieldReader& f, BuildContext&) {
            // hover, pressed and disabled take effect together with normal; without normal,
            // setSprites is not called. A state left out is passed as an empty name.
            if (f.has("normal"))
                b.setSprites(f.string("normal"), f.string("hover", ""), f.string("pressed", ""),
                             f.string("disabled", ""));
        });
    return t;
}

std::shared_ptr<const ComponentTable> label() {
    // Two pairs of fields share a setter here: outline with outlineColor, and align with valign.
    // In each pair one entry carries the reader for both, and the other is there to declare its
    // name and default.
    auto t = widgetFields<Label>("Label", "A line or block of text.");
    t->string("text", &Label::setText, "")
        .number("fontSize", &Label::setFontSize, 28.0f, Range::above(0, 1000))
        .boolean("bold", &Label::setBold, false)
        .custom("outline", "number", "0", Range::from(0, 100).text(),
                [](const FieldReader& f) -> Fields<Label>::Apply {
                    // The width is range checked when written and is 0 otherwise. setOutline is
                    // called in both cases, so the label gets a definite outline state.
                    const float width = f.has("outline") ? static_cast<float>(detail::checkedNumber(
                                                               f, "outline", Range::from(0, 100), false))
                                                         : 0.0f;
                    // Read here because setOutline takes width and colour at once; the default is
                    // opaque black.
                    const Color color = f.color("outlineColor", Color{0, 0, 0, 1});
                    return [width, color](Label& l, BuildContext*) { l.setOutline(width, color); };
                })
        .note("the width of the outline round the letters")
        .custom("outlineColor", "colour", "#000000", "")
        .custom("align", "one of left, center, right", "\"center\"", "")
        .custom("valign", "one of top, middle, bottom", "\"middle\"", "",
                [](const FieldReader& f) -> Fields<Label>::Apply {
                    // Reads align as well, since setAlignment sets both axes in one call. Writing
                    // just one of them leaves the other at its centre or middle default.
                    const std::string h = f.choice("align", {"left", "center", "right"}, "center");
                    const std::string v = f.choice("valign", {"top", "middle", "bottom"}, "middle");
                    const auto ha = h == "left"    ? Label::HAlign::Left
                                    : h == "right" ? Label::HAlign::Right
                                                   : Label::HAlign::Center;
                    const auto va = v == "top"      ? Label::VAlign::Top
                                    : v == "bottom" ? Label::VAlign::Bottom
                                                    : Label::VAlign::Middle;
                    // The choices are captured by value, so applying them no longer needs the
                    // reader.
                    return [ha, va](Label& l, BuildContext*) { l.setAlignment(ha, va); };
                })
        .boolean("wrap", &Label::setWrap, false)
        .boolean("shrink", &Label::setShrinkToFit, true);
    return t;
}

std::shared_ptr<const ComponentTable> texture() {
    // The image and its scale are used in the finish step, because the size of the widget can be
    // worked out only once the picture is loaded.
    auto t = widgetFields<TextureWidget>("Texture", "A picture from the content folder on the screen.");
    t->custom("image", "content path of a PNG", "none", "")
        .custom("texelsPerUnit", "number", "1", Range::above(0, kScreen).text(),
                [](const FieldReader& f) -> Fields<TextureWidget>::Apply {
                    // Checks the range and drops the number, which is read again in the finish
                    // step. The check applies even when no image is named. The empty Apply means
                    // there is nothing to set at this point.
                    if (f.has("texelsPerUnit"))
                        detail::checkedNumber(f, "texelsPerUnit", Range::above(0, kScreen), false);
                    return {};
                })
        .note("without a size, how many image pixels make one screen unit")
        .finish([](TextureWidget& t, const FieldReader& f, BuildContext&) {
            // Without an image the widget keeps its empty picture, which draws nothing.
            if (!f.has("image")) return;
            try {
                // A loading error is reported again through the reader, which ties it to the
                // "image" field of the content.
                t.setImage(Image::loadResource(f.string("image")));
            } catch (const ContentError& e) {
                f.fail("image", e.what());
            }
            // Has to follow setImage, as the size comes from the picture: 256 by 64 pixels at 2
            // texels per unit make a widget of 128 by 32. A written size is left alone.
            if (!f.has("size")) t.makePixelPerfect(f.number("texelsPerUnit", 1.0f));
        });
    return t;
}

std::shared_ptr<const ComponentTable> grid() {
    // These fields bind to public members and need no reader or finish step. A negative cell size
    // is out of range, while spacing may be negative, which lets cells overlap.
    auto t = fieldsOf<Grid>("Grid", "Lays out the node's children in cells.");
    t->vec2("cellSize", &Grid::cellSize, glm::vec2(100.0f), Range::from(0, kScreen))
        .vec2("spacing", &Grid::spacing, glm::vec2(0.0f), kCoord)
        .integer("columns", &Grid::columns, 0, Range::from(0, 10000))
        .note("0: one line")
        .choice("arrangement", &Grid::arrangement,
                {{"horizontal", Grid::Arrangement::Horizontal}, {"vertical", Grid::Arrangement::Vertical}},
                Grid::Arrangement::Horizontal)
        .boolean("centered", &Grid::centered, false)
        .boolean("hideInactive", &Grid::hideInactive, true);
    return t;
}

std::shared_ptr<const ComponentTable> scrollView() {
    auto t = widgetFields<ScrollView>("ScrollView", "A clipped area whose content scrolls.");
    t->choice("direction", &ScrollView::setDirection,
              {{"horizontal", ScrollView::Direction::Horizontal},
               {"vertical", ScrollView::Direction::Vertical},
               {"both", ScrollView::Direction::Both}},
              ScrollView::Direction::Vertical)
        .number("wheelStep", &ScrollView::wheelStep, 60.0f, Range::from(0, kScreen))
        .finish([](ScrollView& s, const FieldReader& f, BuildContext&) {
            // Set whether or not the field is written, so a scroll view has a hit area unless
            // content says false.
            s.setHitArea(f.boolean("hitArea", true));
        });
    return t;
}

} // namespace

// Builds a new set of tables on each call. Tables that need extra readers come from the helpers
// above; the short ones are declared in place.
ComponentTables uiComponents() {
    auto plain =
        widgetFields<Widget>("Widget", "A rectangle of the screen layout, drawn only by its children.");

    auto panel = widgetFields<Panel>("Panel", "A rectangle, filled when it has a colour.");
    // The background depends on whether "color" is written, not on its value, so a panel without a
    // colour stays unfilled and can still clip its children.
    panel->number("radius", &Panel::setCornerRadius, 0.0f, Range::from(0, kScreen))
        .boolean("clip", &Panel::setClipping, false)
        .finish([](Panel& p, const FieldReader& f, BuildContext&) { p.setBackground(f.has("color")); });

    auto sprite = widgetFields<Sprite>("Sprite", "A sprite of the atlas, sliced to any size.", false);
    // Declares the layout step too, which is why this function serves both sprite tables.
    spriteFields(*sprite);

    auto filled = widgetFields<FilledSprite>("FilledSprite", "A sprite shown in part (bars, timers).", false);
    spriteFields(*filled);
    // A fill of 1 shows the whole sprite, so a FilledSprite without further fields looks complete.
    filled->number("fill", &FilledSprite::setFillAmount, 1.0f, Range::from(0, 1))
        .choice("method", &FilledSprite::setMethod,
                {{"horizontal", FilledSprite::Method::Horizontal},
                 {"vertical", FilledSprite::Method::Vertical},
                 {"radial", FilledSprite::Method::Radial}},
                FilledSprite::Method::Horizontal)
        .boolean("invert", &FilledSprite::setInverted, false);

    auto position = tween<TweenPosition>(
        "TweenPosition", "Moves the node between two local positions.", [](Fields<TweenPosition>& t) {
            // "from" has no reader; the one on "to" handles both ends, because both fall back on
            // the node's position.
            t.custom("from", "[x, y]", "the node's position", "each " + kCoord.text())
                .custom("to", "[x, y]", "the node's position", "each " + kCoord.text(),
                        [](const FieldReader& f) -> Fields<TweenPosition>::Apply {
                            // Optional values keep an end that was not written apart from one
                            // written as [0, 0].
                            std::optional<glm::vec2> from, to;
                            for (const char* key : {"from", "to"}) {
                                if (!f.has(key)) continue;
                                const glm::vec2 v = f.vec2(key);
                                // x and y are checked separately, so an error in either is
                                // reported under the key it came from.
                                for (int i = 0; i < 2; ++i) detail::checkRange(f, key, v[i], kCoord, false);
                                (std::string(key) == "from" ? from : to) = v;
                            }
                            return [from, to](TweenPosition& t, BuildContext*) {
                                // The position is taken when the fields are applied, so the node
                                // must already be in place. With the node at (10, 20) and just
                                // "from": [-300, 20] written, it slides in from the left and ends
                                // at (10, 20).
                                const glm::vec2 here(t.transform().localPosition());
                                t.from = from.value_or(here);
                                t.to = to.value_or(here);
                            };
                        });
        });
    auto alpha = tween<TweenAlpha>("TweenAlpha", "Fades the node's widgets.", [](Fields<TweenAlpha>& t) {
        // By default the tween fades in; fading out needs both ends written, or playing in
        // reverse.
        t.number("from", &TweenAlpha::from, 0.0f, Range::from(0, 1))
            .number("to", &TweenAlpha::to, 1.0f, Range::from(0, 1));
    });
    auto rotation = tween<TweenRotation>("TweenRotation", "Turns the node between two angles (degrees).",
                                         [](Fields<TweenRotation>& t) {
                                             // Both ends default to 0, so a tween with neither
                                             // written holds the node's z angle at 0 while it
                                             // runs.
                                             t.number("from", &TweenRotation::from, 0.0f, kCoord)
                                                 .number("to", &TweenRotation::to, 0.0f, kCoord);
                                         });
    auto scale =
        tween<TweenScale>("TweenScale", "Scales the node between two sizes.", [](Fields<TweenScale>& t) {
            // Negative scales are allowed and mirror the node on that axis.
            t.vec2("from", &TweenScale::from, glm::vec2(1.0f), Range::from(-1000, 1000))
                .vec2("to", &TweenScale::to, glm::vec2(1.0f), Range::from(-1000, 1000));
        });

    return {plain,  panel,        sprite,   filled, texture(), label(), button(),
            grid(), scrollView(), position, alpha,  rotation,  scale};
}

void registerUiComponents() {
    // Once a process: every app would register the same tables again.
    static const bool registered = (registerTables(uiComponents()), true);
    (void)registered;
}

} // namespace engine
