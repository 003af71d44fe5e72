/*
 * Follows the lucky spin from the draw to the prize: choosing a slot by thresholds, timing the
 * free spin, buying and using stored spins, paying coins or items, reading the wheel table and
 * bringing the wheel to rest. The draw, countdown and motion are tested on plain values. The
 * spending and payout tests share a fixture whose player data lives in in-memory settings.
 */
#include "engine/content/content_error.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/rewards/lucky_spin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::FreeSpinCountdown;

TEST(LuckySpinDraw, TakesTheLastThresholdAtOrBelowTheDraw) {
    const std::vector<int> seeds{0, 50, 80};
    struct Case {
        int r;
        int slot;
    };
    // Each slot runs from its own threshold up to the next one: 79 is past 50 but short of 80, so
    // it falls in slot 1, while 80 itself already belongs to slot 2.
    for (const Case c : {Case{79, 1}, Case{80, 2}, Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{99, 2}})
        EXPECT_EQ(game::drawSpinSlot(seeds, c.r), c.slot) << "r = " << c.r;
    // A table that starts above 0 leaves the low draws without a slot instead of reading past it.
    EXPECT_EQ(game::drawSpinSlot({10, 60}, 5), std::nullopt);
    EXPECT_EQ(game::drawSpinSlot({}, 5), std::nullopt);
}

TEST(LuckySpinCountdown, ShowsMinutesAndSeconds) {
    EXPECT_EQ(game::formatSpinCountdown(400), "06:40");
    EXPECT_EQ(game::formatSpinCountdown(59), "00:59");
    EXPECT_EQ(game::formatSpinCountdown(0), "00:00");
}

TEST(LuckySpinCountdown, FirstRefreshAtZeroKeepsTheSceneState) {
    FreeSpinCountdown countdown;
    // The argument is the elapsed seconds, with the wait ending at 400. A countdown that has never
    // counted has no change to report, so even 500 gives Nothing rather than Ready.
    EXPECT_EQ(countdown.refresh(500.0), FreeSpinCountdown::Show::Nothing);
    EXPECT_EQ(countdown.refresh(600.0), FreeSpinCountdown::Show::Nothing);
    // A free spin used: the count runs, truncated to whole seconds, then turns ready once.
    EXPECT_EQ(countdown.refresh(0.5), FreeSpinCountdown::Show::Counting);
    // 400 - 0.5 leaves 399.5, cut down to 399.
    EXPECT_EQ(countdown.remaining(), 399);
    EXPECT_EQ(countdown.refresh(341.0), FreeSpinCountdown::Show::Counting);
    EXPECT_EQ(countdown.remaining(), 59);
    EXPECT_EQ(countdown.refresh(400.0), FreeSpinCountdown::Show::Ready);
    EXPECT_EQ(countdown.refresh(401.0), FreeSpinCountdown::Show::Nothing);
}

struct LuckySpinStore : ::testing::Test {
    engine::SceneManager scenes;
    game::PlayerPersistentData* player = nullptr;

    void SetUp() override {
        engine::Time::reset();
        // Comes before the player data is created, so the components work on in-memory settings
        // from the start.
        engine::Settings::useInMemory();
        auto& holder = scenes.current().createObject("Persistent");
        holder.addComponent<game::GameFlowData>();
        player = &holder.addComponent<game::PlayerPersistentData>();
    }
    void TearDown() override { engine::Time::reset(); }
};

TEST_F(LuckySpinStore, FourThousandCoinsBuyExactlyTenSpins) {
    player->setCoin(4000);
    // Starts at a value no balance here takes, so the 0 checked below can only have come from the
    // event, which carries the new balance.
    int heard = -1;
    auto listening = player->OnCoinChange.subscribe([&heard](int coins) { heard = coins; });
    ASSERT_TRUE(game::buyTenSpins(*player));
    EXPECT_EQ(player->Coin(), 0);
    EXPECT_EQ(player->Spin(), 10);
    EXPECT_EQ(heard, 0);
    // Short by one coin: nothing changes.
    player->setCoin(3999);
    // The price is checked before anything is taken: a refusal leaves both coins and spins as they
    // were.
    EXPECT_FALSE(game::buyTenSpins(*player));
    EXPECT_EQ(player->Coin(), 3999);
    EXPECT_EQ(player->Spin(), 10);
}

TEST_F(LuckySpinStore, AStoredSpinIsTakenOnlyWhenThereIsOne) {
    // takeStoredSpin is given no player and finds the stored data itself, so it relies on the
    // fixture having created it.
    EXPECT_FALSE(game::takeStoredSpin());
    EXPECT_EQ(player->Spin(), 0);
    player->setSpin(1);
    EXPECT_TRUE(game::takeStoredSpin());
    EXPECT_EQ(player->Spin(), 0);
    EXPECT_FALSE(game::takeStoredSpin());
}

std::vector<game::CatalogueEntry> kits() {
    return {{0, 100, "Rocket", nullptr}, {1, 100, "Wings", nullptr}, {2, 100, "Jetpack", nullptr}};
}

TEST_F(LuckySpinStore, ItemPrizeUnlocksAnUnownedEntryAndAFullCategoryPaysCoins) {
    player->setCoin(10);
    player->unlockItem("KIT0");
    int offered = 0;
    // A negative prize stands for an item category, here the kits. The callback receives the
    // number of unowned entries and returns a position among those, not an id: with KIT0 owned,
    // position 1 of KIT1 and KIT2 is KIT2.
    const game::SpinPrize prize = game::paySpinPrize(*player, -4, kits(), [&offered](int count) {
        offered = count;
        return 1;
    });
    EXPECT_EQ(offered, 2); // KIT0 is owned
    EXPECT_EQ(prize.token, "KIT2");
    EXPECT_EQ(prize.itemName, "Jetpack");
    EXPECT_EQ(prize.icon, "kit2");
    EXPECT_TRUE(player->hasShopItem("KIT2", 2));
    EXPECT_EQ(player->Coin(), 10);

    player->unlockItem("KIT1");
    // KIT2 came from the payout above, so all three kits are now owned. The prize turns into 5000
    // coins on top of the 10.
    const game::SpinPrize full = game::paySpinPrize(*player, -4, kits(), [](int) { return 0; });
    EXPECT_TRUE(full.token.empty());
    EXPECT_EQ(full.coins, 5000);
    EXPECT_EQ(player->Coin(), 5010);
}

TEST_F(LuckySpinStore, CoinAndEmptyPrizes) {
    EXPECT_EQ(game::paySpinPrize(*player, 250, {}, [](int) { return 0; }).coins, 250);
    EXPECT_EQ(player->Coin(), 250);
    const game::SpinPrize none = game::paySpinPrize(*player, 0, kits(), [](int) { return 0; });
    EXPECT_EQ(none.coins, 0);
    EXPECT_TRUE(none.token.empty());
    EXPECT_EQ(player->Coin(), 250);
    // Only the entries a new player starts with are there, so neither payout unlocked an item,
    // although the second was given unowned kits.
    EXPECT_EQ(player->listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0"}));
}

} // namespace

namespace {

TEST(LuckyWheelContent, ShippedWheelReadsAndBrokenTablesAreRefused) {
    const std::vector<game::WheelSlot> wheel = game::loadLuckyWheel();
    ASSERT_FALSE(wheel.empty());
    EXPECT_EQ(wheel.front().seed, 0);
    using nlohmann::json;
    // Thresholds must start at 0, rise strictly and stay below 100. Starting at 0 is what
    // guarantees a slot for the lowest draws. A prize of -5 is refused, although -4 is a valid
    // category.
    for (const char* text :
         {R"({"slots": []})", R"({"slots": [{"seed": 10, "prize": 5}]})",
          R"({"slots": [{"seed": 0, "prize": 5}, {"seed": 0, "prize": 6}]})",
          R"({"slots": [{"seed": 0, "prize": 5}, {"seed": 100, "prize": 6}]})",
          R"({"slots": [{"seed": 0, "prize": -5}]})", R"({"slots": [{"seed": "0", "prize": 1}]})"})
        EXPECT_THROW(game::readLuckyWheel(json::parse(text)), engine::ContentError) << text;
}

} // namespace

namespace {

TEST(LuckyWheelMotion, StopsWithTheChosenMarkerUnderThePointer) {
    struct Case {
        float marker;
        float speed;
        int turns;
        int jitter;
    };
    for (const Case c :
         {Case{0, 700, 6, 0}, Case{135, 1000, 7, 4}, Case{315, 850, 6, -5}, Case{90, 700, 7, 0}}) {
        game::WheelMotion wheel;
        // A start away from zero shows that the stopping place does not depend on where the wheel
        // stood.
        wheel.setAngle(37.f);
        wheel.start(c.marker, c.speed, c.turns, c.jitter);
        int steps = 0;
        bool paid = false;
        // The limit of 3600 steps, one simulated minute, turns a wheel that never stops into a
        // failed check instead of an endless loop.
        while (!paid && steps < 60 * 60) {
            paid = wheel.step(1.f / 60.f);
            ++steps;
        }
        ASSERT_TRUE(paid) << c.marker;
        EXPECT_FALSE(wheel.spinning());
        // Where the marker ends, measured from the pointer, should be the jitter (the last two degrees of the
        // slowdown are left unturned).
        float off = std::fmod(wheel.angle() + c.marker + 720.f, 360.f);
        // Brings the angle into the range around zero, so that a stop just before the pointer
        // compares with a negative jitter: 353.5 becomes -6.5.
        if (off > 180.f) off -= 360.f;
        // For a jitter of 4 this accepts 0.9 to 4.1 degrees: up to about three degrees short, but
        // hardly any overshoot.
        EXPECT_NEAR(off, static_cast<float>(c.jitter) - 1.5f, 1.6f) << c.marker;
        EXPECT_FALSE(wheel.step(1.f / 60.f)); // paid once
    }
}

} // namespace
