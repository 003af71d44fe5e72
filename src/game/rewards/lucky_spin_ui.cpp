/*
 * Runs the wheel's screen from button to prize. StartSpin draws the slot, keeps it in chosen_ and
 * sets motion_ turning; fixedUpdate steps that motion, copies its angle to the scene and, on the
 * step that reports the stop, hands chosen_ to TakePrize, which pays and fills the prize panel.
 * The slots in wheel_ are loaded once in awake and indexed by chosen_ later, so the list must not
 * change during a turn. Apart from this path, update polls the free-spin countdown, whose state
 * FreeSpinNow checks.
 */
#include "game/rewards/lucky_spin_ui.h"

#include "engine/content/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "game/ads/open_ad.h"
#include "game/common/back_out.h"
#include "game/menus/item_pictures.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/reward_sprites.h"

#include <cmath>
#include <glm/vec3.hpp>

namespace game {

namespace {
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* object = o.get()) object->setActive(on);
}
} // namespace

void LuckySpinUI::awake() {
    ensureRewardSprites();
    try {
        // A throw here leaves wheel_ empty, the state SpinNormal and FreeSpinNow test before they
        // take or start anything.
        wheel_ = loadLuckyWheel();
    } catch (const engine::ContentError& e) {
        // A broken wheel turns nothing: no spin is taken for a prize that cannot be drawn.
        engine::Log::error("lucky wheel: {}", e.what());
    }
    const std::pair<const char*, void (LuckySpinUI::*)()> ops[] = {
        {"ShowPanel", &LuckySpinUI::ShowPanel},
        {"HidePanel", &LuckySpinUI::HidePanel},
        {"HidePanelPrize", &LuckySpinUI::HidePanelPrize},
        {"SpinNormal", &LuckySpinUI::SpinNormal},
        {"FreeSpinNow", &LuckySpinUI::FreeSpinNow},
        {"Purchase1Spins", &LuckySpinUI::Purchase1Spins},
        {"Purchase10Spins1", &LuckySpinUI::Purchase10Spins1},
        {"Purchase10Spins", &LuckySpinUI::Purchase10Spins},
        {"WatchVideoFreeSpin", &LuckySpinUI::WatchVideoFreeSpin}};
    // The member pointer is copied into the lambda because ops is a local array: a reference to
    // entry would dangle once awake returns.
    for (const auto& entry : ops) registerMessage(entry.first, [this, op = entry.second] { (this->*op)(); });
    // Esc closes the prize, then the wheel; while it turns the key is kept, so the menu behind
    // does not react either.
    BackOutPanel::addCloser(*this, [this] {
        if (panelPrize && panelPrize->activeInHierarchy()) {
            HidePanelPrize();
            return true;
        }
        if (!PanelSpin || !PanelSpin->activeInHierarchy()) return false;
        HidePanel();
        return true;
    });
}

// Hides the not-enough notice as well as rewriting the count, so a path that wants the notice seen
// must not call this afterwards.
void LuckySpinUI::refreshSpinLeft() {
    show(notEnough, false);
    const PlayerPersistentData* p = PlayerPersistentData::instance();
    if (lbSpinleft) lbSpinleft->setText("剩余机会: " + std::to_string(p ? p->Spin() : 0));
}

void LuckySpinUI::ShowPanel() {
    refreshSpinLeft();
    show(PanelSpin, true);
}
void LuckySpinUI::HidePanel() {
    // Ignored during a turn, so the panel stays up until fixedUpdate has seen the stop and paid
    // the prize.
    if (!spinning()) show(PanelSpin, false);
}
void LuckySpinUI::HidePanelPrize() { show(panelPrize, false); }

void LuckySpinUI::SpinNormal() {
    // Both checks come before takeStoredSpin because that call spends the spin: a press during a
    // turn or with no slots loaded costs nothing.
    if (spinning() || wheel_.empty()) return;
    if (!takeStoredSpin()) return;
    refreshSpinLeft();
    StartSpin();
}

void LuckySpinUI::FreeSpinNow() {
    // counting() is the answer of the last refresh in update, which runs about ten times a second,
    // not a fresh reading of the clock.
    if (spinning() || wheel_.empty() || countdown_.counting()) return;
    lastTimeFreeSpin_ = engine::Time::realtimeSinceStartup();
    StartSpin();
}

void LuckySpinUI::Purchase1Spins() {
    if (PlayerPersistentData* p = PlayerPersistentData::instance()) p->setSpin(p->Spin() + 1);
    refreshSpinLeft();
}
void LuckySpinUI::Purchase10Spins1() {
    if (PlayerPersistentData* p = PlayerPersistentData::instance()) p->setSpin(p->Spin() + 10);
    refreshSpinLeft();
}

void LuckySpinUI::Purchase10Spins() {
    PlayerPersistentData* p = PlayerPersistentData::instance();
    // buyTenSpins takes the coins and adds the spins itself, so success only needs the label
    // redrawn.
    if (!p || !buyTenSpins(*p)) {
        if (engine::SceneObject* panel = MenuUIController::NotEnoughPanel.get())
            panel->setActive(true);
        else
            show(notEnough, true);
        // Leaves before refreshSpinLeft, which would hide the notice just shown.
        return;
    }
    refreshSpinLeft();
}

void LuckySpinUI::WatchVideoFreeSpin() {
    engine::Log::info("AD");
    OpenAD::Instance().ADVideo("WatchVideoPurchase10Spins", {}, &object());
}

// Lights one slot and darkens the others. An index that matches none, such as the -1 StartSpin
// passes, darkens them all.
void LuckySpinUI::highlight(int slot) {
    for (std::size_t i = 0; i < anhSang.size(); ++i) show(anhSang[i], static_cast<int>(i) == slot);
}

void LuckySpinUI::StartSpin() {
    std::vector<int> seeds;
    for (const WheelSlot& w : wheel_) seeds.push_back(w.seed);
    // With thresholds 0, 30 and 80, a draw of 45 passes over 80 and stops at 30, so slot 1 wins;
    // it covers 30 to 79, or 50 draws in 100.
    const std::optional<int> slot = drawSpinSlot(seeds, engine::Random::range(0, kSpinMaxSeed));
    if (!slot) return;
    // Kept in a member because the prize is paid many physics steps later, when the motion reports
    // its stop.
    chosen_ = *slot;
    engine::Log::info("lucky spin: slot {}", chosen_);
    show(panelPrize, false);
    highlight(-1);
    motion_.start(wheel_[static_cast<std::size_t>(chosen_)].angle, engine::Random::range(700.f, 1000.f),
                  engine::Random::range(6, 8), engine::Random::range(-5, 5));
}

void LuckySpinUI::fixedUpdate() {
    if (!motion_.spinning()) return;
    // Unscaled: the wheel turns the same however the menu's time runs.
    const bool stopped = motion_.step(1.0f / 60.0f);
    // A wheel angle of 90 is written as 270, and 0 as 0 rather than 360, thanks to the remainder.
    if (engine::SceneObject* w = Wheel.get())
        // The UI draws a rotation by its size alone, clockwise on screen: a counter-clockwise turn
        // is the rest of the circle.
        w->transform().setLocalEulerAngles(glm::vec3(0, 0, std::fmod(360.f - motion_.angle(), 360.f)));
    // Comes after the rotation is written, so the wheel already shows its final angle when the
    // prize panel opens.
    if (stopped) TakePrize(chosen_);
}

void LuckySpinUI::TakePrize(int slot) {
    PlayerPersistentData* p = PlayerPersistentData::instance();
    const GameFlowData* data = GameFlowData::instance();
    if (!p || slot < 0) return;
    const int code = wheel_[static_cast<std::size_t>(slot)].prize;
    // Stands in for the pool when the code has none (coins, nothing) or the game data is absent,
    // as paySpinPrize takes a reference.
    static const std::vector<CatalogueEntry> none;
    const std::vector<CatalogueEntry>* pool = data ? spinPool(*data, code) : nullptr;
    const SpinPrize prize = paySpinPrize(*p, code, pool ? *pool : none,
                                         [](int count) { return engine::Random::range(0, count); });
    // Decided by the token, not the sign of the code: code -1 with every doll owned comes back
    // with no token and 5000 coins, so the coin group shows "+5000".
    const bool item = !prize.token.empty();
    highlight(slot);
    if (item && sprIcon) {
        // The pictures are drawn from the items' templates the first time something needs them.
        if (data && !engine::SpriteAtlas::shared().has(prize.icon)) ItemPictures::ensure(*data);
        // The name goes first, since the pixel-perfect size is that of the sprite now selected.
        sprIcon->setSpriteName(prize.icon);
        sprIcon->makePixelPerfect();
    }
    show(groupItem, item);
    show(groupCoin, prize.coins > 0);
    if (lbNumCoin) lbNumCoin->setText("+" + std::to_string(prize.coins));
    if (lbName) lbName->setText(prize.itemName);
    // Code 0 pays nothing: its slot lights up but no prize panel opens.
    if (code != 0) show(panelPrize, true);
}

void LuckySpinUI::update() {
    sinceRefresh_ += engine::Time::unscaledDeltaTime();
    if (sinceRefresh_ < 0.1) return;
    // Set to zero rather than reduced by 0.1, so a long frame causes one refresh and not a burst
    // of them.
    sinceRefresh_ = 0.0;
    const FreeSpinCountdown::Show s =
        countdown_.refresh(engine::Time::realtimeSinceStartup() - lastTimeFreeSpin_);
    if (s == FreeSpinCountdown::Show::Nothing) return;
    const bool counting = s == FreeSpinCountdown::Show::Counting;
    if (sprButton) sprButton->setSpriteName(counting ? "btn_xam" : "btn_xanh");
    if (lbTime)
        lbTime->setText(counting ? "免费时间:" + formatSpinCountdown(countdown_.remaining())
                                 : "免费转盘就绪!");
}

} // namespace game
