#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}

namespace game {

class LanguagePack;

// Puts the selected language into the fixed labels of the gameplay scene, once at its first
// activation, beside the round's interface that carries it. A label the scene does not have is
// skipped.
class IngameMultilang : public engine::Component {
public:
    engine::Ref<engine::Label> lbScore, lbBest, lbDismount, lbReady, lbReset, lbClearProp, lbPause, lbToMenu,
        lbResume, lbeject, lbusekit, lbComplete, lbcoins, lbdamage, lbair, lbflip, lbbone, lbvehicle, lbdis,
        lbagain, lbtolevel, lbDoll, lbVehicle, lbProps, lbKit, lbPose;

    // With the catalogue holder's selected pack: the screens whose labels these are know nothing
    // of the switching.
    void start() override;
    void ChangeLanguage(const LanguagePack& langpack);
};

// The same for the menu scene's fixed labels, also at its own first activation. "prop" and "kit" go crosswise
// to the field names: the menu's `lbkit` shows the props text and `lbprop` the kits text.
class MenuMultilang : public engine::Component {
public:
    engine::Ref<engine::Label> lbtap, lbshopcoin, lbtitledaily, lbtitleachie, lbearnedachie, lbtitleselectmap,
        lbchar, lbveh, lbkit, lbprop;

    void start() override;
    void ChangeLanguage(const LanguagePack& langpack);
};

} // namespace game
