#pragma once

#include "engine/store/settings_store.h"

#include <cstdint>

namespace engine {

// The settings store of the running game. The app installs the store it opened; until then (tests,
// tools) an in-memory store stands in, so game code can always read and write.
class Settings {
public:
    static SettingsStore& store();
    // Takes over the store.
    static void install(SettingsStore store);
    static void useInMemory();
    // Moves on every time another store is installed, so a value kept from the last one is known stale.
    static std::uint64_t generation();
};

} // namespace engine
