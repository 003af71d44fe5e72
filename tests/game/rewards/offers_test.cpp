/*
 * Checks how a bought pack turns into owned items in the settings store, and how the offer table
 * is read. grantOffer marks the pack as bought and appends those of its tokens that the catalogue
 * knows to the hyphen-separated ShopItemOwned string; grantArrivedItems later adds tokens whose
 * items have appeared since, but only for a bought pack. The store is the state they share, so the
 * tests compare the whole string, order included.
 */
#include "game/rewards/offers.h"

#include "engine/content/content_error.h"
#include "engine/store/settings_store.h"
#include "game/progression/game_flow_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {

// A catalogue of a few levels and one doll: levels 3 and 5 exist, the others the pack names do not.
struct SmallCatalogue : ::testing::Test {
    GameFlowData data;
    engine::SettingsStore store = engine::SettingsStore::openInMemory();
    OfferDef pack{"holiday", "PurchasedChristmast", "PurchaseHolidayPack", {"DOLL1", "DOLL2"}};

    void SetUp() override {
        for (int id : {0, 1, 3, 5})
            data.levelList.push_back({id, 100, "Level " + std::to_string(id), nullptr});
        data.dollPoolPrefab.push_back({1, 0, "Doll 1", nullptr});
        // With the two dolls this makes 20 grants, of which the catalogue holds four: DOLL1 and
        // levels 1, 3 and 5.
        for (int i = 1; i <= 18; ++i) pack.grants.push_back("LEVEL" + std::to_string(i));
    }
    std::function<bool(std::string_view)> exists() {
        // The lookup reads data when it is called, so a level added in the middle of a test is
        // found by the next grant.
        return [this](std::string_view t) { return catalogueHas(data, t); };
    }
};

TEST_F(SmallCatalogue, TheHolidayPackUnlocksEveryLevelItNamesThatExistsAndSkipsTheRest) {
    const std::optional<OfferGrant> g = grantOffer(store, pack, exists());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->granted, (std::vector<std::string>{"DOLL1", "LEVEL1", "LEVEL3", "LEVEL5"}));
    EXPECT_EQ(g->skipped.size(), 16u); // DOLL2 and 15 levels
    EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL1-LEVEL1-LEVEL3-LEVEL5");
    EXPECT_TRUE(offerBought(store, pack));
    // Granted once: a second grant (a repeated answer of the store) changes nothing.
    EXPECT_FALSE(grantOffer(store, pack, exists()));
    EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL1-LEVEL1-LEVEL3-LEVEL5");
}

TEST_F(SmallCatalogue, WhatIsOwnedAlreadyStaysOnceAndNothingElseOfTheSaveIsTouched) {
    // LEVEL3 is owned already and DOLL0 stands last, which shows that the saved order is kept and
    // only DOLL1, LEVEL1 and LEVEL5 are appended.
    store.setString("ShopItemOwned", "LEVEL0-LEVEL3-DOLL0");
    store.setInt("Coin", 70);
    ASSERT_TRUE(grantOffer(store, pack, exists()));
    EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-LEVEL3-DOLL0-DOLL1-LEVEL1-LEVEL5");
    EXPECT_EQ(store.getInt("Coin"), 70);
}

// A player who bought the pack when fewer levels existed gets those that arrived since, once.
TEST_F(SmallCatalogue, ABoughtPackGrantsTheLevelsThatArrivedLater) {
    EXPECT_TRUE(grantArrivedItems(store, pack, exists()).empty()); // not bought: nothing
    // The default comes back only while the key is absent, so the call for an unbought pack must
    // not even write an unchanged list.
    EXPECT_EQ(store.getString("ShopItemOwned", "unset"), "unset");
    ASSERT_TRUE(grantOffer(store, pack, exists()));
    data.levelList.push_back({7, 100, "Level 7", nullptr});
    data.levelList.push_back({40, 100, "Level 40", nullptr}); // a level the pack does not name
    EXPECT_EQ(grantArrivedItems(store, pack, exists()), (std::vector<std::string>{"LEVEL7"}));
    EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL1-LEVEL1-LEVEL3-LEVEL5-LEVEL7");
    EXPECT_TRUE(grantArrivedItems(store, pack, exists()).empty());
    EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL1-LEVEL1-LEVEL3-LEVEL5-LEVEL7");
}

TEST_F(SmallCatalogue, TwoCopiesOfTheGameSharingASaveGrantThePackOnce) {
    testsupport::TempDir dir;
    const auto file = engine::SettingsStore::defaultPath(dir.path());
    engine::SettingsStore first = engine::SettingsStore::openFile(file);
    // Both stores are open before the first grant, so the second has to notice a write made to the
    // shared file after it was opened.
    engine::SettingsStore second = engine::SettingsStore::openFile(file);
    ASSERT_TRUE(grantOffer(first, pack, exists()));
    EXPECT_FALSE(grantOffer(second, pack, exists()));
    EXPECT_TRUE(offerBought(second, pack));
    EXPECT_EQ(second.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL1-LEVEL1-LEVEL3-LEVEL5");
}

TEST(OfferTable, TheShippedPacksReadAndBrokenOnesAreRefused) {
    const std::vector<OfferDef> shipped = loadOffers();
    const OfferDef* starter = findOffer(shipped, "starter");
    const OfferDef* holiday = findOffer(shipped, "holiday");
    ASSERT_TRUE(starter && holiday);
    EXPECT_EQ(starter->grants, (std::vector<std::string>{"DOLL3", "VEHICLE6", "PROP3"}));
    EXPECT_EQ(holiday->grants.size(), 2u + 9u + 18u);
    EXPECT_EQ(holiday->grants.back(), "LEVEL18");

    // Builds a table of one offer with a valid placement, so a case made with it breaks just one
    // of the other fields.
    auto table = [](const std::string& id, const std::string& key, const nlohmann::json& grants) {
        return nlohmann::json{
            {"offers",
             {{{"id", id}, {"key", key}, {"placement", "PurchaseStarterPack"}, {"grants", grants}}}}};
    };
    // The refused grants are an empty list, an unknown prefix (HAT3), a number with a leading zero
    // (LEVEL03) or a sign (LEVEL-1), and a prefix without a number (DOLL). The last two documents
    // use one id for two offers and leave out the placement. A minus sign would also clash with
    // the hyphen that separates tokens in ShopItemOwned.
    const nlohmann::json bad[] = {
        table("", "StarterPackPurchased", {"DOLL3"}),
        table("starter", "Coin", {"DOLL3"}), // the grant would set the balance to 1
        table("starter", "StarterPackPurchased", nlohmann::json::array()),
        table("starter", "StarterPackPurchased", {"HAT3"}),
        table("starter", "StarterPackPurchased", {"LEVEL03"}),
        table("starter", "StarterPackPurchased", {"LEVEL-1"}),
        table("starter", "StarterPackPurchased", {"DOLL"}),
        {{"offers",
          {{{"id", "a"}, {"key", "K"}, {"placement", "P"}, {"grants", {"DOLL1"}}},
           {{"id", "a"}, {"key", "L"}, {"placement", "P"}, {"grants", {"DOLL1"}}}}}},
        {{"offers", {{{"id", "a"}, {"key", "K"}, {"grants", {"DOLL1"}}}}}},
    };
    for (const nlohmann::json& doc : bad) EXPECT_THROW(readOffers(doc), engine::ContentError) << doc.dump();
}

} // namespace
} // namespace game
