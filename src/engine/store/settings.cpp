/*
 * Holds the one settings store that callers share, made in memory on first use, with a counter
 * that rises whenever a store is put in place.
 */
#include "engine/store/settings.h"

#include <memory>

namespace engine {
namespace {
std::unique_ptr<SettingsStore>& current() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}
std::uint64_t gGeneration = 0;
} // namespace

SettingsStore& Settings::store() {
    if (!current()) {
        current() = std::make_unique<SettingsStore>(SettingsStore::openInMemory());
        ++gGeneration;
    }
    return *current();
}

// Destroys the previous store, so a reference from store() must not be kept across this call.
void Settings::install(SettingsStore store) {
    current() = std::make_unique<SettingsStore>(std::move(store));
    ++gGeneration;
}

void Settings::useInMemory() { install(SettingsStore::openInMemory()); }

std::uint64_t Settings::generation() { return gGeneration; }

} // namespace engine
