#pragma once

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_event.h"
#include "game/common/back_out.h"
#include "game/common/game_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The settings screen of the menu and of the pause panel. Every button changes one option through
// GameSettings, which stores it and applies it at once; the screen then shows what is stored, so
// what the player sees is always what the next start will have. A key button waits for the next
// key press (Esc or the pad's B gives up the wait).
class SettingsUI : public BackOutPanel {
public:
    // The screen itself, shown and hidden; this component's object stays active.
    engine::Ref<engine::SceneObject> panel;

    // The screen that is open, if any (tests and the headless menu).
    static SettingsUI* current();

    void awake() override;
    void update() override;
    void onDestroy() override;

    void Show();
    void Hide();
    bool shown() const;
    // The action whose key is being asked for.
    std::optional<GameAction> waitingFor() const { return waiting_; }
    void startBinding(GameAction action);

    // What a row shows: "80%", "On", "Space".
    std::string valueText(std::string_view row) const;

protected:
    bool back() override;
    bool showing() const override { return shown(); }

private:
    void refresh();
    std::string text(std::string_view key, std::string_view fallback) const;
    void setRowText(std::string_view path, const std::string& value, std::optional<bool> on = {});
    void showBalance(bool on);

    std::optional<GameAction> waiting_;
    bool balanceHidden_ = false;
    engine::Subscription changes_;
};

} // namespace game
