#pragma once

#include "engine/core/event.h"
#include "engine/input/input_event.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

namespace game {

// The actions a player can bind to a key. The pad buttons of each are fixed (see padButton).
enum class GameAction { Launch, Pause, Reset, Eject, UseKit, HideUi, Count };
inline constexpr std::size_t kGameActions = static_cast<std::size_t>(GameAction::Count);

// The player's options, as stored. Volumes and the UI scale are kept in range when read, so a value
// edited by hand cannot make the game deafening or unreadable.
struct SettingsValues {
    float masterVolume = 1.0f;
    float effectsVolume = 1.0f;
    float musicVolume = 0.7f;
    bool fullscreen = false;
    float uiScale = 1.0f;
    bool gore = true;
    bool slow = true; // the slow-motion option shared with the menu's snail button
    bool pauseOnFocusLoss = true;
    std::array<engine::KeyCode, kGameActions> keys{};

    engine::KeyCode key(GameAction a) const { return keys[static_cast<std::size_t>(a)]; }
};

// Reads and writes the options in the settings store. Nothing is cached: every read goes to the
// store, so a second copy of the game sees the same options. Every change is one transaction of
// the store (a step of a volume reads the old value inside it), and raises OnChange afterwards so
// the sound, the window and the interface apply it at once.
class GameSettings {
public:
    static constexpr float kMinUiScale = 0.75f;
    static constexpr float kMaxUiScale = 1.25f;
    static constexpr float kVolumeStep = 0.1f;
    static constexpr float kUiScaleStep = 0.125f;

    enum class Volume { Master, Effects, Music };
    enum class Toggle { Fullscreen, Gore, Slow, PauseOnFocusLoss };

    static SettingsValues read();
    static SettingsValues defaults();
    // One option alone, for the places that ask often (every hit asks about blood).
    static bool isOn(Toggle which);

    // Raised after every change, with the options as they are now.
    static engine::Event<const SettingsValues&>& OnChange();

    static void stepVolume(Volume which, int steps);
    static void setVolume(Volume which, float value);
    static void toggle(Toggle which);
    static void set(Toggle which, bool on);
    static void stepUiScale(int steps);
    // Binds `key` to `action`; an action that had the key takes the action's old key, so no key
    // ever does two things and no action is left without one. Escape and Enter belong to the menus
    // and are refused for anything but pausing, as is Unknown.
    static bool bind(GameAction action, engine::KeyCode key);
    static void resetKeys();

    static engine::KeyCode defaultKey(GameAction a);
    // "Launch", "Pause", ... as stored in the key names and shown in the JSON.
    static std::string_view actionName(GameAction a);
    static std::string_view storeKey(Volume v);
    static std::string_view storeKey(Toggle t);
    static std::string bindingKey(GameAction a);
    // The key of a name written by keyName ("E", "Space"), or nothing.
    static std::optional<engine::KeyCode> keyFromName(std::string_view name);
    // The pad button that always does the action.
    static engine::KeyCode padButton(GameAction a);

private:
    static void changed();
};

// "Esc" for Escape, the key's own name otherwise: how a key is written on the screen.
std::string keyLabel(engine::KeyCode key);

// The player's key for an action went down / is held / went up this frame, or its pad button did.
bool actionDown(GameAction a);
bool actionUp(GameAction a);

} // namespace game
