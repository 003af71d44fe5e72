#include "game/lang/lang_label.h"

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "game/progression/game_flow_data.h"

namespace game {

void LangLabel::start() {
    const GameFlowData* data = GameFlowData::instance();
    engine::Label* label = object().getComponent<engine::Label>();
    // Without packs the label keeps the text its screen was written with.
    if (!data || !label || !data->selectedLangpack.has(key)) return;
    label->setText(data->selectedLangpack[key] + suffix);
}

} // namespace game
