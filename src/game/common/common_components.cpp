/*
 * Builds the field tables through which content sets up the music player, the key hint and the
 * component that keeps its node across scene loads, and returns them in one list.
 */
#include "game/common/common_components.h"

#include "game/common/dont_destroy_on_load_this.h"
#include "game/common/key_hint.h"
#include "game/common/music_player.h"

namespace game {

engine::ComponentTables commonComponents() {
    auto music = engine::fieldsOf<MusicPlayer>("MusicPlayer", "Plays a looping theme while the sound is on.");
    // Each pair holds the word written in content and the value stored in the member, which are
    // the same here; the last argument is the default.
    music->choice("theme", &MusicPlayer::theme,
                  std::vector<std::pair<std::string, std::string>>{{"menu", "menu"}, {"round", "round"}},
                  std::string("menu"));
    auto hint =
        engine::fieldsOf<KeyHint>("KeyHint", "Writes the player's key for an action on the node's label.");
    // Names are paired with values by hand, so reordering GameAction does not change what content
    // means. An action added to the enum cannot be chosen in content until it has a pair here.
    hint->choice("action", &KeyHint::action,
                 std::vector<std::pair<std::string, GameAction>>{{"Launch", GameAction::Launch},
                                                                 {"Pause", GameAction::Pause},
                                                                 {"Reset", GameAction::Reset},
                                                                 {"Eject", GameAction::Eject},
                                                                 {"UseKit", GameAction::UseKit},
                                                                 {"HideUi", GameAction::HideUi}},
                 GameAction::Launch);
    return {music, hint,
            engine::fieldsOf<DontDestroyOnLoadThis>(
                "DontDestroyOnLoadThis", "Keeps its node across scene loads; a second copy removes "
                                         "itself.")};
}

} // namespace game
