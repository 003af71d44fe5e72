#include "game/common/common_components.h"

#include "game/common/dont_destroy_on_load_this.h"
#include "game/common/music_player.h"

namespace game {

engine::ComponentTables commonComponents() {
    auto music = engine::fieldsOf<MusicPlayer>("MusicPlayer", "Plays a looping theme while the sound is on.");
    music->choice("theme", &MusicPlayer::theme,
                  std::vector<std::pair<std::string, std::string>>{{"menu", "menu"}, {"round", "round"}},
                  std::string("menu"));
    return {music, engine::fieldsOf<DontDestroyOnLoadThis>(
                       "DontDestroyOnLoadThis", "Keeps its node across scene loads; a second copy removes "
                                                "itself.")};
}

} // namespace game
