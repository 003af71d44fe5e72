// The keyboard and pad focus of UiSystem: which buttons it can reach, how the arrows move it, the
// press of Enter, and the outline.
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace engine {
namespace {

Widget* widgetOf(Component* c) { return c ? c->object().getComponent<Widget>() : nullptr; }

ScrollView* scrollViewAbove(const SceneObject& o) {
    for (SceneObject* p = o.parentObject(); p; p = p->parentObject())
        if (auto* sv = p->getComponent<ScrollView>(); sv && sv->isActiveAndEnabled()) return sv;
    return nullptr;
}

bool within(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (p == &root) return true;
    return false;
}

glm::vec2 centreOf(Component* c) {
    Widget* w = widgetOf(c);
    return w ? w->screenCenter() : glm::vec2(0.0f);
}

bool isConfirm(KeyCode k) { return k == KeyCode::Enter || k == KeyCode::PadA; }

std::optional<glm::vec2> directionOf(KeyCode k) {
    switch (k) {
    case KeyCode::Up:
    case KeyCode::PadUp: return glm::vec2(0.0f, -1.0f);
    case KeyCode::Down:
    case KeyCode::PadDown: return glm::vec2(0.0f, 1.0f);
    case KeyCode::Left:
    case KeyCode::PadLeft: return glm::vec2(-1.0f, 0.0f);
    case KeyCode::Right:
    case KeyCode::PadRight: return glm::vec2(1.0f, 0.0f);
    default: return std::nullopt;
    }
}

} // namespace

std::vector<Component*> UiSystem::focusCandidates() {
    layout();
    std::vector<Component*> out;
    for (const Ref<Widget>& ref : order_) {
        Widget* w = ref.get();
        if (!w || !w->hitArea() || !w->isActiveAndEnabled() || w->layout_.alpha <= 0.01f) continue;
        auto* button = w->object().getComponent<Button>();
        if (!button || !button->isActiveAndEnabled() || !button->interactable() || !button->hitAreaEnabled())
            continue;
        // Reachable as a click would be: nothing drawn over its middle. A button scrolled out of
        // its list counts when the list itself can be reached; focusing it scrolls it into view.
        const Widget* top = hitTest(w->screenCenter());
        if (top && within(top->object(), w->object())) {
            out.push_back(button);
            continue;
        }
        if (ScrollView* sv = scrollViewAbove(w->object())) {
            const Widget* overList = hitTest(sv->screenCenter());
            const PixelRect r = w->layout_.rect;
            if (overList && within(overList->object(), sv->object()) && r.w > 0.0f && r.h > 0.0f)
                out.push_back(button);
        }
    }
    return out;
}

void UiSystem::setFocus(Component* button) {
    focused_ = button;
    focusShown_ = button != nullptr;
    Widget* w = widgetOf(button);
    ScrollView* sv = w ? scrollViewAbove(w->object()) : nullptr;
    if (!sv) return;
    // Bring the whole button into the list's window, with a little room around it.
    const PixelRect view = sv->screenRect(), r = w->screenRect();
    const float margin = 12.0f * sv->layout().unitPx;
    glm::vec2 shift{0.0f};
    if (r.x < view.x) shift.x = r.x - view.x - margin;
    if (r.x + r.w > view.x + view.w) shift.x = r.x + r.w - (view.x + view.w) + margin;
    if (r.y < view.y) shift.y = r.y - view.y - margin;
    if (r.y + r.h > view.y + view.h) shift.y = r.y + r.h - (view.y + view.h) + margin;
    if (shift != glm::vec2(0.0f) && sv->layout().unitPx > 0.0f) {
        sv->setScrollPosition(sv->scrollPosition() + shift / sv->layout().unitPx);
        layout();
    }
}

void UiSystem::moveFocus(glm::vec2 d) {
    const std::vector<Component*> all = focusCandidates();
    if (all.empty()) {
        focusShown_ = false;
        return;
    }
    Component* now = focused_.get();
    const bool current = now && std::find(all.begin(), all.end(), now) != all.end();
    if (!current || !focusShown_) {
        // The first arrow shows the focus where it was, or on the button nearest the middle.
        if (current) {
            setFocus(now);
            return;
        }
        const glm::vec2 middle = screen_ * 0.5f;
        Component* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (Component* c : all)
            if (const float dist = glm::distance(centreOf(c), middle); dist < bestD) {
                bestD = dist;
                best = c;
            }
        setFocus(best);
        return;
    }
    // The nearest button ahead, where straying off the line counts double: Down from a button
    // goes to the one below it, not to one far off to the side. Only buttons within a cone ahead
    // count; the cone is wider up and down, since screens are laid out in wide rows.
    const glm::vec2 from = centreOf(now);
    const float cone = d.y != 0.0f ? 4.5f : 1.0f;
    Component* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Component* c : all) {
        if (c == now) continue;
        const glm::vec2 v = centreOf(c) - from;
        const float ahead = glm::dot(v, d);
        if (ahead <= 1.0f) continue;
        const float aside = std::abs(v.x * d.y - v.y * d.x);
        if (aside > ahead * cone) continue;
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best) setFocus(best);
}

void UiSystem::keepFocusReachable() {
    const std::vector<Component*> all = focusCandidates();
    Component* now = focused_.get();
    if (now && std::find(all.begin(), all.end(), now) != all.end()) return;
    // A panel opened over the focus (or closed under it): the focus moves to the nearest button
    // that can be reached now.
    if (all.empty()) {
        focusShown_ = false;
        return;
    }
    const glm::vec2 from = lastFocusCentre_;
    Component* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Component* c : all)
        if (const float dist = glm::distance(centreOf(c), from); dist < bestD) {
            bestD = dist;
            best = c;
        }
    setFocus(best);
}

bool UiSystem::focusKey(Input& input, const InputEvent& e) {
    if (auto d = directionOf(e.key); d && e.type == InputEvent::Type::KeyDown) {
        moveFocus(*d);
        if (focused_) lastFocusCentre_ = centreOf(focused_.get());
        return true;
    }
    if (!isConfirm(e.key)) return false;
    if (e.type == InputEvent::Type::KeyDown && !e.repeat) {
        if (!focusShown_ || !focused_) {
            // Enter shows the focus; the pad's A belongs to the game until the focus is shown.
            if (e.key == KeyCode::Enter) moveFocus({0.0f, 0.0f});
            return e.key == KeyCode::Enter;
        }
        if (auto* t = asPointerTarget(focused_.get())) {
            t->pointerDown(centreOf(focused_.get()));
            focusPressing_ = true;
            input.consumeKeyDown(e.key);
        }
        return true;
    }
    if (e.type == InputEvent::Type::KeyUp && focusPressing_) {
        focusPressing_ = false;
        if (auto* t = asPointerTarget(focused_.get())) {
            const glm::vec2 at = centreOf(focused_.get());
            t->pointerUp(at, true);
            t->click(at);
        }
        return true;
    }
    return false;
}

void UiSystem::drawFocus(Canvas& canvas) {
    Widget* w = widgetOf(focused_.get());
    if (!w || !w->isActiveAndEnabled() || !w->layout_.laidOut) return;
    lastFocusCentre_ = w->screenCenter();
    const PixelRect r = w->screenRect();
    const float pad = 5.0f * scale();
    const float x0 = r.x - pad, y0 = r.y - pad, x1 = r.x + r.w + pad, y1 = r.y + r.h + pad;
    const glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // A dark edge under the yellow line, so the outline reads on light cards and dark skies alike.
    for (const auto& [width, color] :
         {std::pair{7.0f, Color{0.07f, 0.09f, 0.13f, 0.6f}}, std::pair{4.0f, Color{1.0f, 0.85f, 0.2f, 1.0f}}})
        for (int i = 0; i < 4; ++i)
            canvas.drawLine(corners[i], corners[(i + 1) % 4], width * scale(), color, true);
}

} // namespace engine
