/*
 * Puts a yes-or-no screen in the current scene and reports the answer through a callback, at most
 * once. present builds the screen and hands it the callback; a button message, the back key or the
 * object's destruction then settles the answer, and finished_ stops whatever comes later from
 * answering again.
 */
#include "game/ads/purchase_confirm.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/common/back_out.h"

namespace game {

void PurchaseConfirm::awake() {
    registerMessage("Confirm", [this] { Confirm(); });
    registerMessage("Cancel", [this] { Cancel(); });
    // Esc is "no", as the Cancel button is.
    BackOutPanel::addCloser(*this, [this] {
        // False passes the key on to the next closer, for a screen that has already answered but
        // is still alive.
        if (finished_) return false;
        Cancel();
        return true;
    });
}

void PurchaseConfirm::onDestroy() {
    // Gone some other way (a scene change): the host must not wait for an answer for ever.
    if (finished_) return;
    finished_ = true;
    if (done) done(false);
}

void PurchaseConfirm::finish(bool confirmed) {
    if (finished_) return;
    // Set before destroy(), so that the onDestroy it leads to returns early and does not answer
    // false after a yes.
    finished_ = true;
    object().destroy();
    if (done) done(confirmed);
}

bool PurchaseConfirm::present(const engine::Placement& placement, std::function<void(bool confirmed)> done) {
    engine::SceneManager* scenes = engine::SceneManager::active();
    auto tmpl = engine::Resources::tryLoadTemplate("ui/purchase_confirm");
    if (!scenes || !tmpl) {
        engine::Log::warn("the purchase confirmation is missing; {} is not available", placement.method);
        return false;
    }
    try {
        engine::SceneObject& o = engine::instantiate(*tmpl, scenes->current());
        auto* confirm = o.getComponent<PurchaseConfirm>();
        if (!confirm) {
            engine::Log::warn("the purchase confirmation has no PurchaseConfirm; {} is not available",
                              placement.method);
            o.destroy();
            return false;
        }
        // The paths that return false do so without calling the callback, so the caller has to act
        // on the return value itself.
        confirm->done = std::move(done);
        return true;
    } catch (const std::exception& e) {
        engine::Log::error("{}", e.what());
        return false;
    }
}

} // namespace game
