/*
 * Writes the action's bound key into the Label on the same object, at start and after each
 * settings change.
 */
#include "game/common/key_hint.h"

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"

namespace game {

void KeyHint::start() {
    changes_ = GameSettings::OnChange().subscribe([this](const SettingsValues& v) { show(v); });
    show(GameSettings::read());
}

void KeyHint::show(const SettingsValues& v) {
    if (auto* label = object().getComponent<engine::Label>()) label->setText(keyLabel(v.key(action)));
}

} // namespace game
