#pragma once

#include "engine/store/settings_store.h"

namespace engine {

// The settings store of the running game. The app installs the store it opened; until then (tests,
// tools) an in-memory store stands in, so game code can always read and write.
class Settings {
public:
    static SettingsStore& store();
    // Takes over the store.
    static void install(SettingsStore store);
    static void useInMemory();
};

} // namespace engine
