/*
 * Connects the buttons and labels of a settings panel to GameSettings. awake() registers the
 * button messages and subscribes to setting changes, so a press alters the stored value and
 * refresh() redraws the rows from it. Binding a key takes two steps: startBinding() remembers the
 * action in waiting_, and update() gives it the next usable key press. Show() and Hide() also
 * switch the coin balance off and on, and Show() records the screen in a shared handle that
 * current() reads.
 */
#include "game/menus/settings_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"

#include <cmath>
#include <utility>

namespace game {
namespace {

using Volume = GameSettings::Volume;
using Toggle = GameSettings::Toggle;

// A row name is both a message prefix and a node name, so it must match the scene: "Master" gives
// the messages MasterDown and MasterUp and the label at Card/Rows/Master/Value.
constexpr std::pair<std::string_view, Volume> kVolumeRows[] = {
    {"Master", Volume::Master}, {"Effects", Volume::Effects}, {"Music", Volume::Music}};
constexpr std::pair<std::string_view, Toggle> kToggleRows[] = {{"Fullscreen", Toggle::Fullscreen},
                                                               {"Gore", Toggle::Gore},
                                                               {"Slow", Toggle::Slow},
                                                               {"FocusPause", Toggle::PauseOnFocusLoss}};

// Rounds instead of truncating, so a stored 0.7999999 still reads 80% and not 79%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

bool toggleValue(const SettingsValues& v, Toggle t) {
    switch (t) {
    case Toggle::Fullscreen: return v.fullscreen;
    case Toggle::Gore: return v.gore;
    case Toggle::Slow: return v.slow;
    case Toggle::PauseOnFocusLoss: return v.pauseOnFocusLoss;
    }
    // Reached only with a value outside the four cases, which then reads as off.
    return false;
}

float volumeValue(const SettingsValues& v, Volume which) {
    switch (which) {
    case Volume::Master: return v.masterVolume;
    case Volume::Effects: return v.effectsVolume;
    case Volume::Music: return v.musicVolume;
    }
    return 1.0f;
}

// One handle shared by all instances. Hide() leaves it set, which is why current() also asks
// shown(); onDestroy() clears it only while it still points to the screen going away.
engine::Ref<SettingsUI>& openScreen() {
    static engine::Ref<SettingsUI> ref;
    return ref;
}

} // namespace

SettingsUI* SettingsUI::current() {
    SettingsUI* s = openScreen().get();
    return s && s->shown() ? s : nullptr;
}

void SettingsUI::awake() {
    for (const auto& [row, which] : kVolumeRows) {
        // A lambda cannot capture a structured binding before C++20, and the copy taken by value
        // stays valid after the loop.
        const Volume v = which;
        registerMessage(std::string(row) + "Down", [v] { GameSettings::stepVolume(v, -1); });
        registerMessage(std::string(row) + "Up", [v] { GameSettings::stepVolume(v, 1); });
    }
    registerMessage("UiScaleDown", [] { GameSettings::stepUiScale(-1); });
    registerMessage("UiScaleUp", [] { GameSettings::stepUiScale(1); });
    for (const auto& [row, which] : kToggleRows) {
        const Toggle t = which;
        registerMessage("Toggle" + std::string(row), [t] { GameSettings::toggle(t); });
    }
    for (std::size_t i = 0; i < kGameActions; ++i) {
        const auto a = static_cast<GameAction>(i);
        registerMessage("Bind" + std::string(GameSettings::actionName(a)), [this, a] { startBinding(a); });
    }
    // The wait is dropped first, so a redraw caused by the reset shows the restored key and not
    // the prompt.
    registerMessage("ResetKeys", [this] {
        waiting_.reset();
        GameSettings::resetKeys();
    });
    registerMessage("Show", [this] { Show(); });
    registerMessage("Hide", [this] { Hide(); });
    changes_ = GameSettings::OnChange().subscribe([this](const SettingsValues&) { refresh(); });
}

void SettingsUI::onDestroy() {
    // The balance lives on in the next scene.
    showBalance(true);
    closed();
    if (openScreen().get() == this) openScreen() = {};
}

// Acts only on a change of state. A screen that never hid the balance therefore does not switch it
// on when hidden or destroyed: with on true and balanceHidden_ false, the first test returns.
void SettingsUI::showBalance(bool on) {
    if (balanceHidden_ == !on) return;
    balanceHidden_ = !on;
    if (ShopCoinUI* coins = ShopCoinUI::instance()) coins->setBalanceShown(on);
}

// Asks the whole hierarchy, so a panel that is active itself but sits under an inactive parent
// counts as not shown.
bool SettingsUI::shown() const { return panel && panel->activeInHierarchy(); }

void SettingsUI::Show() {
    waiting_.reset();
    if (panel) panel->setActive(true);
    showBalance(false);
    openScreen() = engine::Ref<SettingsUI>(this);
    opened();
    refresh();
}

void SettingsUI::Hide() {
    waiting_.reset();
    if (panel) panel->setActive(false);
    showBalance(true);
    closed();
}

// Goes back one level at a time: the first call during a key wait only cancels the wait, and the
// next one closes the screen. Both report true.
bool SettingsUI::back() {
    if (waiting_) {
        waiting_.reset();
        refresh();
    } else {
        Hide();
    }
    return true;
}

void SettingsUI::startBinding(GameAction action) {
    waiting_ = action;
    refresh();
}

void SettingsUI::update() {
    engine::Input* in = engine::Input::current();
    if (!in || !waiting_) return;
    // The first usable key press settles the wait. Repeats are skipped, so a key still held from
    // before does not bind itself. The test against PadA relies on the pad buttons standing at the
    // end of the key codes.
    for (const engine::InputEvent& e : in->frameEvents()) {
        if (e.type != engine::InputEvent::Type::KeyDown || e.repeat || e.key == engine::KeyCode::Unknown)
            continue;
        // Esc and B give up the wait (through back(), asked by the screen underneath); pad buttons
        // keep their fixed actions and are not bound.
        if (e.key == engine::KeyCode::Escape || e.key >= engine::KeyCode::PadA) return;
        // Copied out before the reset empties waiting_. The reset comes before bind(), so a redraw
        // during the call already shows a key instead of the prompt.
        const GameAction action = *waiting_;
        waiting_.reset();
        // A key the menus need (Enter) is refused and the old one kept.
        GameSettings::bind(action, e.key);
        // The key that was just bound must not also act this frame.
        in->consumeKeyDown(e.key);
        // Removes the prompt even when the key was refused and no change was announced.
        refresh();
        return;
    }
}

// Uses the fallback both when there is no game data and when the language pack lacks the key.
std::string SettingsUI::text(std::string_view key, std::string_view fallback) const {
    const GameFlowData* data = GameFlowData::instance();
    if (data && data->selectedLangpack.has(key)) return data->selectedLangpack[key];
    return std::string(fallback);
}

// Builds a row's text from the stored settings, so a master volume of 0.8 gives "80%". Fullscreen
// is tested before the other toggles because it has its own pair of words; in the loop it would
// read On or Off. An unknown row gives an empty string.
std::string SettingsUI::valueText(std::string_view row) const {
    const SettingsValues v = GameSettings::read();
    for (const auto& [name, which] : kVolumeRows)
        if (name == row) return percent(volumeValue(v, which));
    if (row == "UiScale") return percent(v.uiScale);
    if (row == "Fullscreen")
        return v.fullscreen ? text("settingsfullscreen", "Fullscreen") : text("settingswindowed", "Windowed");
    for (const auto& [name, which] : kToggleRows)
        if (name == row) return toggleValue(v, which) ? text("settingson", "On") : text("settingsoff", "Off");
    for (std::size_t i = 0; i < kGameActions; ++i) {
        const auto a = static_cast<GameAction>(i);
        if (GameSettings::actionName(a) != row) continue;
        if (waiting_ == a) return text("settingspresskey", "Press a key");
        return keyLabel(v.key(a));
    }
    return {};
}

// A missing panel or node is skipped silently. An empty `on` leaves the button picture as it is,
// unlike false, which turns it grey; the volume, scale and key rows rely on this.
void SettingsUI::setRowText(std::string_view path, const std::string& value, std::optional<bool> on) {
    engine::Transform* node = panel ? panel->transform().find(path) : nullptr;
    if (!node) return;
    if (auto* label = node->object().getComponent<engine::Label>()) label->setText(value);
    if (!on) return;
    // The button behind the label: green when on, grey when off.
    if (engine::Transform* button = node->parent())
        if (auto* sprite = button->object().getComponent<engine::Sprite>())
            sprite->setSpriteName(*on ? "btn_xanh" : "btn_xam");
}

void SettingsUI::refresh() {
    const SettingsValues v = GameSettings::read();
    for (const auto& [row, which] : kVolumeRows)
        setRowText("Card/Rows/" + std::string(row) + "/Value", valueText(row));
    setRowText("Card/Rows/UiScale/Value", valueText("UiScale"));
    // Fullscreen passes true in both states, so its button stays green: windowed is a choice of
    // its own, not an off state.
    for (const auto& [row, which] : kToggleRows)
        setRowText("Card/Rows/" + std::string(row) + "/Toggle/Text", valueText(row),
                   which == Toggle::Fullscreen ? true : toggleValue(v, which));
    for (std::size_t i = 0; i < kGameActions; ++i) {
        const std::string name(GameSettings::actionName(static_cast<GameAction>(i)));
        setRowText("Card/Rows/" + name + "/Key/Text", valueText(name));
    }
}

} // namespace game
