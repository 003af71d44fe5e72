#pragma once

#include "game/common/language_pack.h"

namespace game {

// The ad service's own screens (the reward break, the video buttons) speak the player's language.
// The chosen pack is kept by the catalogue holder, which sits above this service, so the holder
// tells the service where to read it when it wakes; until then there is no pack.
class AdTexts {
public:
    using Source = const LanguagePack* (*)();
    static void setSource(Source source) { source_ = source; }
    // The player's pack, or null while nobody has told the service where it is.
    static const LanguagePack* pack() { return source_ ? source_() : nullptr; }

private:
    static inline Source source_ = nullptr;
};

} // namespace game
