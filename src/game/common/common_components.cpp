#include "game/common/common_components.h"

#include "game/common/dont_destroy_on_load_this.h"

namespace game {

engine::ComponentTables commonComponents() {
    return {engine::fieldsOf<DontDestroyOnLoadThis>(
        "DontDestroyOnLoadThis", "Keeps its node across scene loads; a second copy removes "
                                 "itself.")};
}

} // namespace game
