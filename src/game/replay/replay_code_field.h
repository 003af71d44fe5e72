#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/replay/replay_code.h"

#include <optional>
#include <string>

namespace engine {
class Label;
}

namespace game {

// The menu's field for a friend's share code: typed, or pasted from the clipboard with a click or
// Ctrl+V. Play checks the code (damaged, another build's, or naming something this game lacks is
// said in the field) and starts its round, which launches by itself and plays the recorded inputs.
class ReplayCodeField : public engine::Component {
public:
    engine::Ref<engine::Label> lbCode, lbMessage;
    // Where the typed code stops: a code is never longer.
    static constexpr std::size_t kMaxLength = ReplayLimits::kMaxCodeLength;

    // The round a code asked for, waiting for the gameplay scene (taken once by the round's setup).
    static inline std::optional<ReplayRecord> pending;
    // Reads the clipboard (the program sets it in a window).
    static inline std::string (*clipboard)() = nullptr;

    void awake() override;

    // Typed characters; only those a code can hold are kept, so the field cannot fill with junk.
    void typeText(const std::string& text);
    void backspace();
    void PasteReplayCode();
    // Checks the code and starts its round; false (and the reason in the field) when it cannot be played.
    bool PlayReplayCode();
    const std::string& code() const { return code_; }
    bool focused() const { return focused_; }

private:
    void refresh();
    std::string code_;
    bool focused_ = false;
};

} // namespace game
