#include "engine/store/settings.h"

#include <memory>

namespace engine {
namespace {
std::unique_ptr<SettingsStore>& current() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}
} // namespace

SettingsStore& Settings::store() {
    if (!current()) current() = std::make_unique<SettingsStore>(SettingsStore::openInMemory());
    return *current();
}

void Settings::install(SettingsStore store) { current() = std::make_unique<SettingsStore>(std::move(store)); }

void Settings::useInMemory() { install(SettingsStore::openInMemory()); }

} // namespace engine
