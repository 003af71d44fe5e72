#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}

namespace game {

class LanguagePack;

// Puts the selected language into the fixed labels of the gameplay scene, once when the round's
// interface starts. A label the scene does not have is skipped.
class IngameMultilang : public engine::Component {
public:
    engine::Ref<engine::Label> lbScore, lbBest, lbDismount, lbReady, lbReset, lbClearProp, lbPause, lbToMenu,
        lbResume, lbeject, lbusekit, lbComplete, lbcoins, lbdamage, lbair, lbflip, lbbone, lbvehicle, lbdis,
        lbagain, lbtolevel, lbDoll, lbVehicle, lbProps, lbKit, lbPose;

    void ChangeLanguage(const LanguagePack& langpack);
};

// The same for the menu scene's fixed labels. "prop" and "kit" go crosswise to the field names:
// the menu's `lbkit` shows the props text and `lbprop` the kits text.
class MenuMultilang : public engine::Component {
public:
    engine::Ref<engine::Label> lbtap, lbshopcoin, lbtitledaily, lbtitleachie, lbearnedachie, lbtitleselectmap,
        lbchar, lbveh, lbkit, lbprop;

    void ChangeLanguage(const LanguagePack& langpack);
};

} // namespace game
