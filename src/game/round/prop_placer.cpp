/*
 * Keeps at most one prop on a slot. Placing, emptying and resetting all go through RemoveProp, so
 * the old prop is out of the way before another is taken. ResetProp rebuilds by catalogue id,
 * through the controller or, when there is none, through placeCatalogueProp.
 */
#include "game/round/prop_placer.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/progression/game_flow_data.h"
#include "game/round/game_controller.h"
#include "game/round/prop.h"

namespace game {

engine::Event<PropPlacer*> PropPlacer::OnChoose;

void PropPlacer::awake() { gameController = GameController::instance; }

void PropPlacer::Choose() {
    if (OnChoose.subscriberCount() == 0)
        engine::Log::info("no prop list is open to fill the slot {}", object().name());
    OnChoose.raise(this);
}

// `prop` must not be the one already on the slot, since that one is destroyed first. Only the
// slot's position is taken over, not its rotation.
void PropPlacer::PlaceProp(Prop* prop) {
    RemoveProp();
    if (prop) prop->transform().setPosition(transform().position());
    currentProp = prop;
}

void PropPlacer::RemoveProp() {
    if (Prop* p = currentProp.get()) {
        // Gone from the world at once, not only at the end of the frame, so its replacement never
        // shares the slot with it for a physics step.
        p->object().setActive(false);
        p->object().destroy();
    }
    currentProp.reset();
}

void PropPlacer::ResetProp() {
    if (!currentProp) return;
    // Read before RemoveProp, which clears currentProp.
    const int id = currentProp->id;
    RemoveProp();
    if (GameController* gc = gameController ? gameController.get() : GameController::instance.get())
        gc->placeProp(id, *this);
    else
        placeCatalogueProp(id, *this);
}

void PropPlacer::Show() { object().setActive(true); }

void PropPlacer::Hide() { object().setActive(false); }

void placeCatalogueProp(int id, PropPlacer& slot) {
    GameFlowData* data = GameFlowData::instance();
    const CatalogueEntry* entry = data ? getPrefab(data->propPoolPrefab, id) : nullptr;
    Prop* prop = nullptr;
    if (entry && entry->prefab) {
        try {
            // Built at the origin with no turn; PlaceProp below moves it to the slot.
            engine::SceneObject& o =
                engine::instantiate(*entry->prefab, slot.scene(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            prop = o.getComponent<Prop>();
            if (!prop) {
                engine::Log::error("the prop template {} has no Prop component", entry->prefab->file());
                o.setActive(false);
                o.destroy();
            }
        } catch (const std::exception& e) {
            engine::Log::error("the prop {} could not be built: {}", id, e.what());
        }
    }
    // Reached after a failure too: an unknown id, a template without a Prop or an exception leaves
    // `prop` null, and the slot ends up empty.
    slot.PlaceProp(prop);
}

} // namespace game
