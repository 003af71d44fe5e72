/*
 * Places a scene's widgets, draws them, and routes pointer, wheel and key events to the components
 * that want them. layout walks the scene tree and fills order_ from back to front; draw reads it
 * forwards and hitTest backwards, so what is painted on top is hit first. A press lives from
 * pointerDown to pointerUp, and hover stands still meanwhile. Handlers may change the tree, so
 * pointerDown, pointerUp and wheel lay out again before they hit test.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input.h"
#include "engine/ui/pointer_target.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// No value in a means unclipped, so b alone is the result. Rectangles that don't meet give a size
// of zero, not a negative one: 0 to 100 against 150 to 200 has width max(0, 100 - 150) = 0, and
// draw skips it.
std::optional<PixelRect> intersect(const std::optional<PixelRect>& a, const PixelRect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool sameClip(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

// Scale acts before rotation. With y growing downward, 90 degrees at scale 1 takes (1, 0) to (0,
// 1), a clockwise turn.
glm::mat3 placement(glm::vec2 at, float degrees, glm::vec2 scale) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // Columns: rotated and scaled x axis, y axis, then the translation.
    return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                     glm::vec3(at, 1.0f));
}

int orderOf(const SceneObject& o) {
    const Widget* w = o.getComponent<Widget>();
    return w ? w->order() : 0;
}

std::vector<SceneObject*> sortedByOrder(const std::vector<std::unique_ptr<SceneObject>>& list) {
    std::vector<SceneObject*> out;
    out.reserve(list.size());
    for (const auto& c : list) out.push_back(c.get());
    // The sort is stable so that siblings of equal order keep their list position, the later one
    // on top. Order ranks siblings only: a high order can't lift a child above its parent's next
    // sibling.
    std::stable_sort(out.begin(), out.end(),
                     [](const SceneObject* a, const SceneObject* b) { return orderOf(*a) < orderOf(*b); });
    return out;
}

// The nearest component at or above the widget's object that is a live pointer target of a kind.
Component* findTarget(Widget* w, const std::function<bool(const PointerTarget&)>& wants) {
    if (!w) return nullptr;
    // The walk goes upward so that a press on a label inside a button reaches the button.
    for (SceneObject* o = &w->object(); o; o = o->parentObject())
        for (const auto& c : o->components()) {
            if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
            if (auto* pt = dynamic_cast<PointerTarget*>(c.get()); pt && wants(*pt)) return c.get();
        }
    return nullptr;
}

bool wantsPress(const PointerTarget& t) { return t.wantsPress(); }
bool wantsDrag(const PointerTarget& t) { return t.wantsDrag(); }
bool wantsWheel(const PointerTarget& t) { return t.wantsWheel(); }

} // namespace

PointerTarget* asPointerTarget(Component* c) { return c ? dynamic_cast<PointerTarget*>(c) : nullptr; }

namespace {
float g_userScale = 1.0f;
}

void UiSystem::setUserScale(float scale) {
    if (std::isfinite(scale)) g_userScale = std::clamp(scale, 0.5f, 2.0f);
}
float UiSystem::userScale() { return g_userScale; }

float UiSystem::scale() const {
    // A 1280 by 1440 window has ratios 1 and 2: MatchHeight takes 2, ShrinkToFit takes 1.
    const float byHeight = screen_.y / kReferenceSize.y;
    const float s =
        mode_ == ScaleMode::MatchHeight ? byHeight : std::min(screen_.x / kReferenceSize.x, byHeight);
    return (s > 0.0f ? s : 1.0f) * g_userScale;
}

void UiSystem::layout() {
    order_.clear();
    Frame root;
    root.rect = {0.0f, 0.0f, screen_.x, screen_.y};
    for (SceneObject* r : sortedByOrder(scene_.roots())) layoutObject(*r, root);
}

// An inactive node drops its whole subtree, while a disabled widget is still placed, because its
// children hang from its frame. A node without a widget hands its parent's frame on unchanged,
// ignoring its own transform.
void UiSystem::layoutObject(SceneObject& o, const Frame& parent) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    Frame frame = parent;
    Widget* w = o.getComponent<Widget>();
    if (w) {
        const float k = scale();
        const PixelRect& p = parent.rect;
        const glm::vec2 psize{p.w, p.h};
        const glm::vec2 amin = p.min() + w->anchorMin_ * psize;
        const glm::vec2 amax = p.min() + w->anchorMax_ * psize;
        // On a stretched axis size_ adds to the span: a 400 pixel parent with anchors 0 and 1 and
        // size -30 at k = 1 gives 370. On a point anchor the span is 0.
        const glm::vec2 size = glm::max(amax - amin + w->size_ * k, glm::vec2(0.0f));
        const glm::vec2 anchorPoint = amin + (amax - amin) * w->pivot_;
        const glm::vec2 at = anchorPoint + w->offset() * k + parent.shift;
        const glm::vec3 scale3 = o.transform().localScale();
        const float degrees = o.transform().localEulerAngles().z;
        Widget::Layout& l = w->layout_;
        l.toScreen = parent.toScreen * placement(at, degrees, glm::vec2(scale3) * w->lookScale_);
        // Starting at minus the pivot's share puts the pivot at the origin, so rotation and scale
        // turn about it: width 100 with pivot 0.5 runs from -50 to 50.
        l.rect = {-w->pivot_.x * size.x, -w->pivot_.y * size.y, size.x, size.y};
        l.alpha = parent.alpha * w->alpha_ * w->lookTint_.a;
        l.unitPx = k;
        l.clip = parent.clip;
        l.laidOut = true;
        if (w->isActiveAndEnabled()) order_.emplace_back(w);
        frame.toScreen = l.toScreen;
        frame.rect = l.rect;
        frame.alpha = l.alpha;
        // Replaces the parent's shift instead of adding to it, since toScreen already carries that
        // one to the children.
        frame.shift = w->childShift();
        // Limits the descendants but not the widget itself; a rotated widget clips to its bounding
        // box.
        if (w->clipsChildren()) frame.clip = intersect(parent.clip, w->screenRect());
    }
    for (SceneObject* c : sortedByOrder(o.children())) layoutObject(*c, frame);
    if (w) w->afterLayout(*this);
}

void UiSystem::draw(Canvas& canvas) {
    screen_ = canvas.size();
    layout();
    UiDrawContext ctx{canvas, *this, std::nullopt};
    canvas.setClip(std::nullopt);
    for (const Ref<Widget>& ref : order_) {
        Widget* w = ref.get();
        if (!w || w->layout_.alpha <= 0.002f) continue;
        if (!sameClip(ctx.clip, w->layout_.clip)) ctx.setClip(w->layout_.clip);
        if (ctx.clip && (ctx.clip->w <= 0.0f || ctx.clip->h <= 0.0f)) continue;
        w->draw(ctx);
    }
    canvas.setClip(std::nullopt);
    if (focusShown_) drawFocus(canvas);
}

std::vector<Widget*> UiSystem::drawOrder() const {
    std::vector<Widget*> out;
    for (const auto& r : order_)
        if (r) out.push_back(r.get());
    return out;
}

Widget* UiSystem::hitTest(glm::vec2 p) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Widget* w = it->get();
        // order_ may predate a handler's change, so the state is checked again. The alpha limit is
        // above the one in draw: at 0.005 a widget is painted but lets the pointer through.
        if (!w || !w->hitArea() || !w->isActiveAndEnabled() || w->layout_.alpha <= 0.01f) continue;
        if (w->containsScreenPoint(p)) return w;
    }
    return nullptr;
}

void UiSystem::processInput(Input& input) {
    layout();
    for (const InputEvent& e : input.frameEvents()) {
        switch (e.type) {
        case InputEvent::Type::ButtonDown:
            if (e.button == MouseButton::Left) pointerDown(input, e.position);
            break;
        case InputEvent::Type::ButtonUp:
            if (e.button == MouseButton::Left) pointerUp(input, e.position);
            break;
        case InputEvent::Type::PointerMove: pointerMove(e.position); break;
        case InputEvent::Type::Wheel: wheel(input, e.position, e.wheel); break;
        case InputEvent::Type::FocusLost:
            // A point this far away lies outside the widgets, so the press ends without a click.
            if (pressActive_) pointerUp(input, glm::vec2(-1e6f));
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: focusKey(input, e); break;
        default: break;
        }
        // The mouse moving takes over from the keys (a window sends a move on entering, too, so
        // only a real change of place counts).
        if (e.type == InputEvent::Type::PointerMove) {
            if (glm::distance(e.position, focusPointer_) > 2.0f && focusPointer_.x >= 0.0f)
                focusShown_ = false;
            focusPointer_ = e.position;
        }
    }
    if (focusShown_) keepFocusReachable();
    const bool over = hitTest(input.pointerPosition()) != nullptr;
    input.setPointerOverUi(over);
    // Runs even without a move, so a button that slides under a still pointer gets its hover.
    if (!pressActive_) setHover(findTarget(hitTest(input.pointerPosition()), wantsPress));
}

void UiSystem::setHover(Component* target) {
    if (hovered_.get() == target) return;
    if (auto* old = asPointerTarget(hovered_.get())) old->pointerExit();
    hovered_ = target;
    if (auto* now = asPointerTarget(target)) now->pointerEnter();
}

void UiSystem::pointerDown(Input& input, glm::vec2 p) {
    layout();
    Widget* hit = hitTest(p);
    lastPointer_ = p;
    if (!hit) return;
    // Claimed even when no component wants the press, so a plain panel shields the world behind
    // it.
    input.claimPointer();
    input.setLastUiEventPosition(p);
    pressActive_ = true;
    dragging_ = false;
    pressAt_ = p;
    // The two may differ: for a button in a list, pressed_ is the button and dragTarget_ the
    // scroll view. pointerMove settles which one keeps the press.
    pressed_ = findTarget(hit, wantsPress);
    dragTarget_ = findTarget(hit, wantsDrag);
    if (auto* t = asPointerTarget(pressed_.get())) t->pointerDown(p);
}

void UiSystem::pointerMove(glm::vec2 p) {
    if (pressActive_) {
        if (!dragging_ && dragTarget_ && glm::length(p - pressAt_) > Input::kDragThreshold) {
            dragging_ = true;
            // The drag belongs to the scroll view: the button under it lets go without a click.
            if (pressed_ && pressed_ != dragTarget_) {
                if (auto* t = asPointerTarget(pressed_.get())) t->pointerUp(p, false);
                pressed_.reset();
            }
            if (auto* d = asPointerTarget(dragTarget_.get())) {
                d->dragBegin(pressAt_);
                // The first move makes up the distance spent under the threshold. Pressed at 10
                // and past the threshold at 30, it gets 20; a next move to 35 gives 5.
                d->dragMove(p - pressAt_);
            }
        } else if (dragging_) {
            if (auto* d = asPointerTarget(dragTarget_.get())) d->dragMove(p - lastPointer_);
        }
    } else {
        setHover(findTarget(hitTest(p), wantsPress));
    }
    lastPointer_ = p;
}

void UiSystem::pointerUp(Input& input, glm::vec2 p) {
    lastPointer_ = p;
    if (!pressActive_) return;
    pressActive_ = false;
    layout();
    input.setLastUiEventPosition(p);
    // The member is cleared before the handlers run, and the local Ref is looked up again for the
    // click, since pointerUp may have destroyed the target. A press that gave way to a scroll view
    // is already empty here.
    Ref<Component> pressed = pressed_;
    pressed_.reset();
    if (pressed) {
        const bool inside = findTarget(hitTest(p), wantsPress) == pressed.get();
        if (auto* t = asPointerTarget(pressed.get())) t->pointerUp(p, inside);
        if (inside)
            if (auto* t = asPointerTarget(pressed.get())) t->click(p);
    }
    if (dragging_)
        if (auto* d = asPointerTarget(dragTarget_.get())) d->dragEnd(p);
    dragging_ = false;
    dragTarget_.reset();
}

void UiSystem::wheel(Input& input, glm::vec2 p, glm::vec2 steps) {
    layout();
    Widget* hit = hitTest(p);
    if (!hit) return;
    input.claimWheel();
    if (auto* t = asPointerTarget(findTarget(hit, wantsWheel))) t->wheel(steps);
}

} // namespace engine
