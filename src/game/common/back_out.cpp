#include "game/common/back_out.h"

#include "engine/core/scene_object.h"

namespace game {

engine::Ref<BackOutPanel>& BackOutPanel::current() {
    static engine::Ref<BackOutPanel> ref;
    return ref;
}

BackOutPanel* BackOutPanel::open() {
    BackOutPanel* p = current().get();
    return p && p->showing() ? p : nullptr;
}

bool BackOutPanel::showing() const { return object().activeInHierarchy(); }

bool BackOutPanel::backOut() {
    BackOutPanel* p = open();
    return p && p->back();
}

void BackOutPanel::opened() { current() = engine::Ref<BackOutPanel>(this); }

void BackOutPanel::closed() {
    if (current().get() == this) current() = {};
}

} // namespace game
