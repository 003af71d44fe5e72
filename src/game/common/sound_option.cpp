#include "game/common/sound_option.h"

#include "engine/store/settings.h"
#include "engine/time/time.h"

#include <cmath>
#include <cstdint>

namespace game {
namespace {
// Long enough that the store is not asked every frame, short enough that a switch in another
// window is heard at once.
constexpr double kRecheckSeconds = 0.5;
constexpr char kKey[] = "Sound";

struct Kept {
    bool valid = false;
    bool on = true;
    std::uint64_t generation = 0;
    std::uint64_t changes = 0;
    double readAt = 0.0;
};
} // namespace

bool soundOption() {
    static Kept kept;
    const engine::SettingsStore& store = engine::Settings::store();
    const double now = engine::Time::realtimeSinceStartup();
    // The real clock goes back when the clocks are reset (a new game in the same process).
    if (!kept.valid || kept.generation != engine::Settings::generation() ||
        kept.changes != store.changeCount(kKey) || std::abs(now - kept.readAt) >= kRecheckSeconds) {
        kept.on = store.getInt(kKey, 1) == 1;
        kept.valid = true;
        kept.generation = engine::Settings::generation();
        kept.changes = store.changeCount(kKey);
        kept.readAt = now;
    }
    return kept.on;
}

} // namespace game
