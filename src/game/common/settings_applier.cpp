/*
 * Carries stored settings to the sound, interface and window code, once on installation and again
 * whenever the settings' change event fires.
 */
#include "game/common/settings_applier.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/ui_system.h"

namespace game {
namespace {

std::function<void(bool)>& fullscreenSwitch() {
    static std::function<void(bool)> fn;
    return fn;
}

} // namespace

void applySettings(const SettingsValues& v) {
    engine::AudioDevice::instance().setMasterVolume(v.masterVolume);
    engine::AudioSource::setGroupVolume(engine::AudioSource::Group::Effects, v.effectsVolume);
    engine::AudioSource::setGroupVolume(engine::AudioSource::Group::Music, v.musicVolume);
    engine::UiSystem::setUserScale(v.uiScale);
    // Calling an empty std::function throws, so fullscreen is skipped while no switch is set.
    if (fullscreenSwitch()) fullscreenSwitch()(v.fullscreen);
}

// Passing {} removes the switch; runWindowedGame does so after its window run because its lambda
// captures the app by reference.
void setFullscreenSwitch(std::function<void(bool)> fullscreen) { fullscreenSwitch() = std::move(fullscreen); }

void installSettingsApplier() {
    // The event is made first, so it outlives the subscription at exit.
    auto& changes = GameSettings::OnChange();
    static engine::Subscription applier;
    // A repeated install keeps the active subscription, so one change isn't applied twice.
    if (!applier.active()) applier = changes.subscribe([](const SettingsValues& v) { applySettings(v); });
    applySettings(GameSettings::read());
}

} // namespace game
