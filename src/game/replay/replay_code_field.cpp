/*
 * Holds the text of a share code while the player types or pastes it, and starts its round. Typing
 * and pasting both go through typeText, which filters and caps the characters, and refresh then
 * redraws the label. PlayReplayCode decodes the text, checks that the game has what it names, and
 * leaves the record in the static `pending` for the gameplay scene to pick up.
 */
#include "game/replay/replay_code_field.h"

#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "game/menus/load_ui_async.h"
#include "game/progression/catalogue_entry.h"
#include "game/progression/game_flow_data.h"

namespace game {

namespace {
// The fallback also serves when no GameFlowData exists yet.
std::string text(const char* key, const char* fallback) {
    const GameFlowData* data = GameFlowData::instance();
    return data && data->selectedLangpack.has(key) ? data->selectedLangpack[key] : fallback;
}

// Must accept the same characters as kAlphabet in replay_code.cpp. Spaces and line breaks inside a
// pasted code are dropped here.
bool codeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}
} // namespace

void ReplayCodeField::awake() {
    registerMessage("PasteReplayCode", [this] { PasteReplayCode(); });
    registerMessage("PlayReplayCode", [this] { PlayReplayCode(); });
    refresh();
}

void ReplayCodeField::typeText(const std::string& typed) {
    focused_ = true;
    for (char c : typed)
        if (codeCharacter(c) && code_.size() < kMaxLength) code_ += c;
    if (lbMessage) lbMessage->setText("");
    refresh();
}

void ReplayCodeField::backspace() {
    if (!code_.empty()) code_.pop_back();
    refresh();
}

void ReplayCodeField::PasteReplayCode() {
    focused_ = true;
    const std::string pasted = clipboard ? clipboard() : std::string();
    if (pasted.empty()) {
        if (lbMessage)
            lbMessage->setText(text("replayNoClipboard", "Copy a replay code first, then paste it here"));
        return;
    }
    // A paste replaces the old text, while typing adds to it.
    code_.clear();
    typeText(pasted);
}

bool ReplayCodeField::PlayReplayCode() {
    std::string error;
    auto record = decodeReplay(code_, replayBuildId(), error);
    GameFlowData* data = GameFlowData::instance();
    if (record && data) {
        // A negative vehicle or kit means none was chosen, so there is no prefab to look up.
        const bool known = getPrefab(data->dollPoolPrefab, record->doll) &&
                           (record->vehicle < 0 || getPrefab(data->vehiclePoolPrefab, record->vehicle)) &&
                           (record->kit < 0 || getPrefab(data->kitPoolPrefab, record->kit));
        if (!known)
            error = "the code names a doll, vehicle or kit this game does not have";
        else if (!data->chooseLevel(record->level))
            error = "the code names a level this game does not have";
    } else if (record) {
        error = "the catalogue is not loaded";
    }
    // An empty error is the sign of success: decodeReplay fills it when it gives nothing, and the
    // branches above cover the rest.
    if (!error.empty()) {
        if (lbMessage) lbMessage->setText(text("replayRefused", "That code cannot be played:") + " " + error);
        return false;
    }
    // Set before the load begins, so the record is there when the new scene's setup looks for it.
    pending = std::move(record);
    engine::Time::setTimeScale(1.0f);
    if (LoadUIAsync::instance)
        LoadUIAsync::instance->LoadGameplay();
    else if (auto* scenes = engine::SceneManager::active())
        scenes->loadSceneAsync("gameplay");
    return true;
}

// Up to 28 characters are shown whole; a longer code becomes "..." and its last 25, which is 28
// again.
void ReplayCodeField::refresh() {
    if (!lbCode) return;
    if (code_.empty())
        lbCode->setText(focused_ ? "|" : text("replayPaste", "Paste replay code"));
    else
        // The end of a long code is what was typed last.
        lbCode->setText(code_.size() > 28 ? "..." + code_.substr(code_.size() - 25) : code_);
}

} // namespace game
