/*
 * Carries out a component's switching on and off, its deferred destruction and its named messages.
 * setEnabled runs the hooks only once the component is awake and its object is active in the
 * hierarchy, while start and removal are handed to the scene's queues. State flags change before a
 * hook or queue is reached, so a repeated call returns early.
 */
#include "engine/core/component.h"
#include "engine/core/structure_version.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() { markDead(); }

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && awoken_;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled && object_) object_->wakeUpward();
    detail::structureChanged();
    if (!object_ || !awoken_ || !object_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook, so a setEnabled(false) made inside onEnable still gets its matching
        // onDisable.
        enabledCalled_ = true;
        onEnable();
        if (!started_) object_->scene().queueStart(*this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::destroy() {
    if (destroyRequested_ || !object_) return;
    destroyRequested_ = true;
    detail::noteChange(*this);
    object_->scene().queueDestroy(*this);
}

void Component::registerMessage(std::string name, std::function<void()> handler) {
    for (auto& [n, h] : messages_)
        if (n == name) {
            // Registering a name again replaces its handler, so names stay unique in the list.
            h = std::move(handler);
            return;
        }
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Component::handleMessage(std::string_view name) {
    for (auto& [n, h] : messages_)
        if (n == name) {
            auto copy = h; // the handler may re-register
            copy();
            return true;
        }
    return false;
}

} // namespace engine
