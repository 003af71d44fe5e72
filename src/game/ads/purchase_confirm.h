#pragma once

#include "engine/core/component.h"
#include "engine/host/host_activity.h"

#include <functional>

namespace game {

// The desktop's stand-in for a store: before a pack is granted the player confirms it on a screen
// that says nothing is charged. Yes grants, no (or the screen taken away) grants nothing.
class PurchaseConfirm : public engine::Component {
public:
    std::function<void(bool confirmed)> done;

    void awake() override;
    void onDestroy() override;
    void Confirm() { finish(true); }
    void Cancel() { finish(false); }

    // Shows content/ui/purchase_confirm.json in the current scene; false when it cannot be built
    // (the purchase is then not available and nothing is granted).
    static bool present(const engine::Placement& placement, std::function<void(bool confirmed)> done);

private:
    void finish(bool confirmed);
    bool finished_ = false;
};

} // namespace game
