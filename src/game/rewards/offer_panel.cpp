/*
 * Presents an offer pack in the menu, asks the host to sell it and grants it when the host
 * answers. awake copies the pack named by `offer` into def_; start decides whether the icon shows
 * and tops up a pack already bought; show fills the panel from the catalogue, and purchase passes
 * the placement to the host, whose DonePurchase message runs grant. The bought flag lives in the
 * settings store, not in the panel, so it is read again at each step. When def_ is empty the panel
 * offers, sells and grants nothing.
 */
#include "game/rewards/offer_panel.h"

#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "game/common/back_out.h"
#include "game/menus/item_pictures.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/rewards/reward_sprites.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>

namespace game {
namespace {
void setShown(const engine::Ref<engine::SceneObject>& o, bool on) {
    engine::SceneObject* object = o.get();
    // Compares the object's own flag, so a call that changes nothing does not lay out the row
    // again.
    if (!object || object->activeSelf() == on) return;
    object->setActive(on);
    // An icon in a row of icons: the others close up.
    if (engine::SceneObject* parent = object->parentObject())
        if (auto* row = parent->getComponent<engine::Grid>()) row->reposition();
}

std::string lower(std::string s) {
    // Takes unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
} // namespace

void OfferPanel::awake() {
    ensureRewardSprites();
    // Registered before the packs load, so the message has a handler even when loading fails;
    // grant then returns nothing because def_ is empty.
    registerMessage("DonePurchase", [this] { grant(); });
    try {
        const std::vector<OfferDef> offers = loadOffers();
        // The definition is copied because findOffer points into `offers`, which is destroyed at
        // the end of the try block.
        if (const OfferDef* d = findOffer(offers, offer))
            def_ = *d;
        else
            engine::Log::error("offers: no pack \"{}\" in rewards/offers.json; its panel offers nothing",
                               offer);
    } catch (const engine::ContentError& e) {
        engine::Log::error("offers: {}; the packs are not offered", e.what());
    }
}

// The base awake must run too: it loads def_ and registers DonePurchase, without which a purchase
// would never be granted. The names added here are this panel's own buttons.
void PanelStarter::awake() {
    OfferPanel::awake();
    registerMessage("ShowPanel", [this] { ShowPanel(); });
    registerMessage("HidePanel", [this] { HidePanel(); });
    registerMessage("PurchaseProduct", [this] { PurchaseProduct(); });
}

// Gives the same show, hide and purchase operations other message names; DonePurchase is already
// registered by the base.
void ChristmastPanel::awake() {
    OfferPanel::awake();
    registerMessage("ShowPackage", [this] { ShowPackage(); });
    registerMessage("HidePackage", [this] { HidePackage(); });
    registerMessage("Purchase", [this] { Purchase(); });
}

// Reads the store on each call, so a grant made by another copy of the game sharing the save is
// noticed without restarting the panel.
bool OfferPanel::bought() const { return def_ && offerBought(engine::Settings::store(), *def_); }

void OfferPanel::start() {
    setShown(icon, def_ && !bought());
    // A pack bought earlier may name items the catalogue has gained since; they are added here,
    // once per start.
    if (def_ && bought()) grantArrived();
    BackOutPanel::addCloser(*this, [this] {
        if (!panel || !panel->activeInHierarchy()) return false;
        hide();
        return true;
    });
}

void OfferPanel::show() {
    // A pack granted, here or by another copy of the game, is not offered again.
    if (!def_ || bought()) {
        setShown(icon, false);
        return;
    }
    // Filled on each opening, before the panel appears, so the counts and pictures follow the
    // catalogue as it is now.
    fill();
    setShown(panel, true);
}

void OfferPanel::hide() { setShown(panel, false); }

void OfferPanel::purchase() {
    if (!def_ || bought()) return;
    engine::HostActivity::call(def_->placement, &object());
}

std::optional<OfferGrant> OfferPanel::grant() {
    if (!def_) return std::nullopt;
    const GameFlowData* data = GameFlowData::instance();
    // Without game data the test answers false for each token: they all land in `skipped`, yet the
    // pack is marked as bought. grantArrived adds them at a later start, once the catalogue has
    // them.
    lastGrant_ = grantOffer(engine::Settings::store(), *def_,
                            [data](std::string_view token) { return data && catalogueHas(*data, token); });
    // Hidden whether or not this call granted anything, since in both cases the pack is now owned.
    setShown(icon, false);
    setShown(panel, false);
    if (!lastGrant_) {
        engine::Log::info("offers: the {} pack was granted already", def_->id);
        return lastGrant_;
    }
    for (const std::string& token : lastGrant_->skipped)
        engine::Log::info("offers: the {} pack names {}, which this game does not have", def_->id, token);
    // The level list shows the levels just granted without being built again.
    if (MenuUIController* menu = scene().findObjectOfType<MenuUIController>(true)) menu->CheckUnlockLevels();
    return lastGrant_;
}

// Needs def_ to be set, as it is dereferenced unchecked; start tests it first.
void OfferPanel::grantArrived() {
    const GameFlowData* data = GameFlowData::instance();
    const std::vector<std::string> added =
        grantArrivedItems(engine::Settings::store(), *def_,
                          [data](std::string_view token) { return data && catalogueHas(*data, token); });
    if (added.empty()) return;
    engine::Log::info("offers: the {} pack now also grants {}", def_->id, fmt::join(added, ", "));
    if (MenuUIController* menu = scene().findObjectOfType<MenuUIController>(true)) menu->CheckUnlockLevels();
}

// Needs def_ to be set, which show has checked. Both the text and the pictures come from
// `present`, so a token the catalogue lacks is neither counted nor pictured.
void OfferPanel::fill() {
    const GameFlowData* data = GameFlowData::instance();
    std::vector<std::string> present;
    for (const std::string& token : def_->grants)
        if (data && catalogueHas(*data, token)) present.push_back(token);
    if (lbContents && data) {
        const LanguagePack& pack = data->selectedLangpack;
        const std::pair<const char*, const char*> lines[] = {{"DOLL", "offerDolls"},
                                                             {"VEHICLE", "offerVehicles"},
                                                             {"KIT", "offerKits"},
                                                             {"PROP", "offerProps"},
                                                             {"LEVEL", "offerLevels"}};
        std::string text;
        // The table's order is the order on screen. A pack with DOLL1, DOLL3 and KIT2 gives a
        // dolls entry of 2 and a kits entry of 1, and the empty categories leave no gap.
        for (const auto& line : lines) {
            const std::string word = line.first;
            const auto n = std::count_if(present.begin(), present.end(), [&word](const std::string& t) {
                const std::optional<ItemToken> it = parseItemToken(t);
                return it && it->word == word;
            });
            if (n == 0) continue;
            if (!text.empty()) text += "   ";
            text += formatText(pack[line.second], {static_cast<long long>(n)});
        }
        lbContents->setText(text);
    }
    // Pictures of the items (not the levels), drawn from their templates the first time.
    std::vector<std::string> names;
    // Sprite names are the tokens in lower case, "KIT2" becoming "kit2".
    for (const std::string& token : present)
        if (!token.starts_with("LEVEL")) names.push_back(lower(token));
    if (data && std::any_of(names.begin(), names.end(),
                            [](const std::string& n) { return !engine::SpriteAtlas::shared().has(n); }))
        ItemPictures::ensure(*data);
    engine::Grid* row = nullptr;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        engine::Sprite* s = pictures[i].get();
        if (!s) continue;
        // Pictures and names pair up by index: with two names and three pictures the third is
        // hidden, and names beyond the last picture appear only in the counts.
        const bool used = i < names.size();
        s->object().setActive(used);
        if (used) {
            s->setSpriteName(names[i]);
            s->makePixelPerfect();
        }
        // Overwritten on each pass, so only the grid of the last picture is laid out below; the
        // pictures are expected to share one parent.
        if (engine::SceneObject* parent = s->object().parentObject())
            row = parent->getComponent<engine::Grid>();
    }
    // The pictures in use stay centred whatever the pack holds.
    if (row) row->reposition();
}

// Matches the `offer` field rather than def_, so a panel whose pack failed to load is found too.
OfferPanel* OfferPanel::find(engine::Scene& scene, const std::string& id) {
    for (OfferPanel* p : scene.findObjectsOfType<OfferPanel>(true))
        if (p->offer == id) return p;
    return nullptr;
}

} // namespace game
