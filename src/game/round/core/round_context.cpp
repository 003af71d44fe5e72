/*
 * Defines the shared reference to the current round, which GameController::awake fills.
 */
#include "game/round/core/round_context.h"

namespace game {

engine::Ref<RoundContext> RoundContext::instance;

} // namespace game
