/*
 * Maps typed options onto string-keyed entries of the engine's settings store. Reads go through
 * small helpers that supply the default for a missing entry and bring an unusable value back into
 * range; the stepping, toggling and binding writers use the same helpers, so they start from the
 * value the player sees. A writer works inside one store update and then calls changed(), which
 * rereads everything and hands it to the OnChange subscribers. Key polling takes no part in the
 * event and asks the store directly.
 */
#include "game/common/game_settings.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/store/settings.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using engine::KeyCode;

engine::SettingsStore& store() { return engine::Settings::store(); }

// Indexed by GameAction, so the order must match the enum. The names are also part of the stored
// entries ("KeyLaunch"), so changing one cuts players off from the binding they saved.
constexpr std::string_view kActionNames[kGameActions] = {"Launch", "Pause",  "Reset",
                                                         "Eject",  "UseKit", "HideUi"};
// Space launches and Esc pauses as the round always did; reset, eject, kit and hiding the interface
// keep the letters the round's debug keys had (D, E, R, S).
constexpr KeyCode kDefaultKeys[kGameActions] = {KeyCode::Space, KeyCode::Escape, KeyCode::D,
                                                KeyCode::E,     KeyCode::R,      KeyCode::S};
// Same order as GameAction. These are not stored and stay active whatever key is bound.
constexpr KeyCode kPadButtons[kGameActions] = {KeyCode::PadA, KeyCode::PadStart, KeyCode::PadBack,
                                               KeyCode::PadX, KeyCode::PadY,     KeyCode::PadLeftShoulder};

// std::clamp passes a NaN straight through, as every comparison with it is false, so values that
// are not finite are caught first and become full volume.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
float clampScale(float v) {
    return std::isfinite(v) ? std::clamp(v, GameSettings::kMinUiScale, GameSettings::kMaxUiScale) : 1.0f;
}
// Steps land on the grid of the step, so 0.7 + 0.1 shows 80 % and not 79.99 %.
float onGrid(float v, float step) { return std::round(v / step) * step; }

// These defaults have to agree with the initialisers in SettingsValues, or defaults() and a read
// of an empty store would differ.
float volumeDefault(GameSettings::Volume v) { return v == GameSettings::Volume::Music ? 0.7f : 1.0f; }
bool toggleDefault(GameSettings::Toggle t) { return t != GameSettings::Toggle::Fullscreen; }

float readVolume(const engine::SettingsStore& s, GameSettings::Volume v) {
    return clampVolume(s.getFloat(GameSettings::storeKey(v), volumeDefault(v)));
}
// Only a stored 1 counts as on: a hand-edited 2 reads as off, and toggle() then writes 1.
bool readToggle(const engine::SettingsStore& s, GameSettings::Toggle t) {
    return s.getInt(GameSettings::storeKey(t), toggleDefault(t) ? 1 : 0) == 1;
}

// A missing entry gives the default quietly, an unknown name gives it with a warning. The bad
// entry is not rewritten here, so the warning comes back on later reads until the action is bound
// again or the keys are reset.
KeyCode readKey(const engine::SettingsStore& s, GameAction a) {
    const std::string stored = s.getString(GameSettings::bindingKey(a), {});
    if (stored.empty()) return GameSettings::defaultKey(a);
    if (auto key = GameSettings::keyFromName(stored)) return *key;
    engine::Log::warn("the stored key \"{}\" for {} is not a key the game knows; {} is used", stored,
                      GameSettings::actionName(a), engine::keyName(GameSettings::defaultKey(a)));
    return GameSettings::defaultKey(a);
}

bool allowedFor(GameAction a, KeyCode key) {
    // Relies on the enum order: every code from PadA upward is refused, as pad buttons are fixed
    // per action.
    if (key == KeyCode::Unknown || key >= KeyCode::PadA) return false;
    // Enter confirms the focused button and Esc backs out of every panel; only pausing may share Esc.
    if (key == KeyCode::Enter) return false;
    if (key == KeyCode::Escape) return a == GameAction::Pause;
    return true;
}

} // namespace

// The three lookups index their tables unchecked, so GameAction::Count must not be passed in.
std::string_view GameSettings::actionName(GameAction a) { return kActionNames[static_cast<std::size_t>(a)]; }
KeyCode GameSettings::defaultKey(GameAction a) { return kDefaultKeys[static_cast<std::size_t>(a)]; }
KeyCode GameSettings::padButton(GameAction a) { return kPadButtons[static_cast<std::size_t>(a)]; }
std::string GameSettings::bindingKey(GameAction a) { return "Key" + std::string(actionName(a)); }

std::string_view GameSettings::storeKey(Volume v) {
    switch (v) {
    case Volume::Master: return "MasterVolume";
    case Volume::Effects: return "EffectsVolume";
    case Volume::Music: return "MusicVolume";
    }
    // Reached only by a value without a case; a new Volume added without one would share the
    // master's entry.
    return "MasterVolume";
}

std::string_view GameSettings::storeKey(Toggle t) {
    switch (t) {
    case Toggle::Fullscreen: return "Fullscreen";
    case Toggle::Gore: return "Gore";
    case Toggle::Slow: return "Slow";
    case Toggle::PauseOnFocusLoss: return "PauseOnFocusLoss";
    }
    return "Gore";
}

// Compares the exact spelling, so "space" does not find Space. The scan starts at 1, which keeps
// the enumerator with value 0 from ever being returned.
std::optional<KeyCode> GameSettings::keyFromName(std::string_view name) {
    for (std::size_t i = 1; i < static_cast<std::size_t>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        if (engine::keyName(key) == name) return key;
    }
    return std::nullopt;
}

SettingsValues GameSettings::defaults() {
    SettingsValues v;
    // The other members have initialisers of their own; the key array starts out zeroed and has to
    // be filled.
    for (std::size_t i = 0; i < kGameActions; ++i) v.keys[i] = kDefaultKeys[i];
    return v;
}

SettingsValues GameSettings::read() {
    const engine::SettingsStore& s = store();
    SettingsValues v;
    v.masterVolume = readVolume(s, Volume::Master);
    v.effectsVolume = readVolume(s, Volume::Effects);
    v.musicVolume = readVolume(s, Volume::Music);
    v.fullscreen = readToggle(s, Toggle::Fullscreen);
    v.uiScale = clampScale(s.getFloat("UiScale", 1.0f));
    v.gore = readToggle(s, Toggle::Gore);
    v.slow = readToggle(s, Toggle::Slow);
    v.pauseOnFocusLoss = readToggle(s, Toggle::PauseOnFocusLoss);
    for (std::size_t i = 0; i < kGameActions; ++i) v.keys[i] = readKey(s, static_cast<GameAction>(i));
    return v;
}

bool GameSettings::isOn(Toggle which) { return readToggle(store(), which); }

engine::Event<const SettingsValues&>& GameSettings::OnChange() {
    // Created on first use, so subscribers need not care about the order in which statics are set
    // up.
    static engine::Event<const SettingsValues&> event;
    return event;
}

// Reads the store again instead of passing on what was written, so subscribers get the complete
// set with ranges and defaults applied.
void GameSettings::changed() { OnChange().raise(read()); }

void GameSettings::stepVolume(Volume which, int steps) {
    store().update([which, steps](engine::SettingsStore& s) {
        const float now = readVolume(s, which);
        // The grid is 0.05, half a step, so a volume of 0.75 steps to 0.85 and keeps its offset.
        // One set freely to 0.33 goes to 0.43 and lands on 0.45. Clamping comes last and holds the
        // ends at 0 and 1.
        s.setFloat(storeKey(which),
                   clampVolume(onGrid(now + kVolumeStep * static_cast<float>(steps), 0.05f)));
    });
    changed();
}

void GameSettings::setVolume(Volume which, float value) {
    store().update(
        [which, value](engine::SettingsStore& s) { s.setFloat(storeKey(which), clampVolume(value)); });
    changed();
}

void GameSettings::toggle(Toggle which) {
    store().update(
        [which](engine::SettingsStore& s) { s.setInt(storeKey(which), readToggle(s, which) ? 0 : 1); });
    changed();
}

void GameSettings::set(Toggle which, bool on) {
    store().update([which, on](engine::SettingsStore& s) { s.setInt(storeKey(which), on ? 1 : 0); });
    changed();
}

void GameSettings::stepUiScale(int steps) {
    store().update([steps](engine::SettingsStore& s) {
        const float now = clampScale(s.getFloat("UiScale", 1.0f));
        // Here the grid is the step itself, giving 0.75, 0.875, 1, 1.125 and 1.25. A hand-edited
        // 0.8 stepped up makes 0.925, which rounds to 0.875.
        s.setFloat("UiScale",
                   clampScale(onGrid(now + kUiScaleStep * static_cast<float>(steps), kUiScaleStep)));
    });
    changed();
}

bool GameSettings::bind(GameAction action, KeyCode key) {
    if (!allowedFor(action, key)) return false;
    store().update([action, key](engine::SettingsStore& s) {
        // Read before anything is written, because this is the key a displaced action receives.
        // With Eject on E and Reset on D, binding Eject to D moves Reset to E.
        const KeyCode old = readKey(s, action);
        for (std::size_t i = 0; i < kGameActions; ++i) {
            const auto other = static_cast<GameAction>(i);
            // readKey also reports defaults that were never stored, so a clash with an untouched
            // binding is found too.
            if (other != action && readKey(s, other) == key)
                s.setString(bindingKey(other), engine::keyName(old));
        }
        s.setString(bindingKey(action), engine::keyName(key));
    });
    changed();
    return true;
}

void GameSettings::resetKeys() {
    store().update([](engine::SettingsStore& s) {
        // Removing the entries, rather than writing the defaults, lets readKey fall through to
        // kDefaultKeys.
        for (std::size_t i = 0; i < kGameActions; ++i) s.remove(bindingKey(static_cast<GameAction>(i)));
    });
    changed();
}

std::string keyLabel(KeyCode key) {
    if (key == KeyCode::Escape) return "Esc";
    return std::string(engine::keyName(key));
}

// Asked every frame for every action: the binding is read from the store (a database query) only in
// a frame where some key went down or up.
bool actionDown(GameAction a) {
    const engine::Input* in = engine::Input::current();
    if (!in || !in->anyKeyDown()) return false;
    // The pad button is tested first, so a pad press is answered without a query to the store.
    return in->keyDown(GameSettings::padButton(a)) || in->keyDown(readKey(store(), a));
}

bool actionUp(GameAction a) {
    const engine::Input* in = engine::Input::current();
    if (!in || !in->anyKeyUp()) return false;
    // The binding is looked up at the moment of release: if it changed while the key was held, the
    // release of the new key is what counts.
    return in->keyUp(GameSettings::padButton(a)) || in->keyUp(readKey(store(), a));
}

} // namespace game
