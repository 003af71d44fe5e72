#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/rewards/offers.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace game {

// An offer pack of the menu: an icon that advertises it until it was granted, a panel that shows
// what it holds, and the grant, which the host's purchase step sends back as "DonePurchase" once the
// player confirmed. The pack itself (its flag and tokens) is content, named by `offer`.
class OfferPanel : public engine::Component {
public:
    std::string offer;
    engine::Ref<engine::SceneObject> icon, panel;
    // What the pack holds, by category ("Dolls: 2"), as the catalogue has it now.
    engine::Ref<engine::Label> lbContents;
    // The first pictures of what it holds; pictures left over are hidden.
    std::vector<engine::Ref<engine::Sprite>> pictures;

    void awake() override;
    void start() override;

    const OfferDef* def() const { return def_ ? &*def_ : nullptr; }
    bool bought() const;
    void show();
    void hide();
    // Asks the host's store for the pack; the grant comes back as DonePurchase.
    void purchase();
    // Grants the pack once; what it granted, nothing when it was granted already.
    std::optional<OfferGrant> grant();
    // What the last grant of this panel gave (for the headless report).
    const std::optional<OfferGrant>& lastGrant() const { return lastGrant_; }

    // The panel of pack `id` in `scene`, if there is one.
    static OfferPanel* find(engine::Scene& scene, const std::string& id);

private:
    void fill();
    void grantArrived();
    std::optional<OfferDef> def_;
    std::optional<OfferGrant> lastGrant_;
};

// The starter pack's panel.
class PanelStarter : public OfferPanel {
public:
    void awake() override;
    bool StarterPackPurchased() const { return bought(); }
    void ShowPanel() { show(); }
    void HidePanel() { hide(); }
    void PurchaseProduct() { purchase(); }
};

// The holiday pack's panel.
class ChristmastPanel : public OfferPanel {
public:
    void awake() override;
    int PurchasedChristmast() const { return bought() ? 1 : 0; }
    void ShowPackage() { show(); }
    void HidePackage() { hide(); }
    void Purchase() { purchase(); }
    void DonePurchase() { grant(); }
};

} // namespace game
