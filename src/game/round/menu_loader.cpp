/*
 * Defines the shared reference through which the round reaches the loader.
 */
#include "game/round/menu_loader.h"

namespace game {

engine::Ref<MenuLoader> MenuLoader::instance;

} // namespace game
