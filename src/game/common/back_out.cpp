/*
 * Decides what a back key closes: the panel held in current() if it is showing, otherwise the
 * registered closers, newest first, until one returns true. Both the panel reference and the
 * closer list are function-local statics shared by the whole program.
 */
#include "game/common/back_out.h"

#include "engine/core/scene_object.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game {

engine::Ref<BackOutPanel>& BackOutPanel::current() {
    static engine::Ref<BackOutPanel> ref;
    return ref;
}

BackOutPanel* BackOutPanel::open() {
    BackOutPanel* p = current().get();
    // A panel hidden without a call to closed() is still held in current(); this test keeps it
    // from taking the key.
    return p && p->showing() ? p : nullptr;
}

bool BackOutPanel::showing() const { return object().activeInHierarchy(); }

namespace {
struct Closer {
    engine::Ref<engine::Component> owner;
    std::function<bool()> close;
};
std::vector<Closer>& closers() {
    static std::vector<Closer> list;
    return list;
}
} // namespace

void BackOutPanel::addCloser(engine::Component& owner, std::function<bool()> close) {
    closers().push_back({engine::Ref<engine::Component>(&owner), std::move(close)});
}

bool BackOutPanel::backOut() {
    // The open panel's answer is final: even when back() returns false, the closers are not asked.
    if (BackOutPanel* p = open()) return p->back();
    auto& list = closers();
    // Screens of a scene that has gone leave with it.
    std::erase_if(list, [](const Closer& c) { return !c.owner.alive(); });
    // Copied: a closer may add or take away others while it closes.
    const std::vector<Closer> now = list;
    // The owner is tested again here because a closer called earlier in this pass may have ended
    // it.
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (it->owner.alive() && it->close()) return true;
    return false;
}

void BackOutPanel::opened() { current() = engine::Ref<BackOutPanel>(this); }

void BackOutPanel::closed() {
    // A panel that closes after another has opened must not clear the newer one.
    if (current().get() == this) current() = {};
}

} // namespace game
