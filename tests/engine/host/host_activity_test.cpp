#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {
struct Receiver : Component {
    std::vector<std::string> received;
    void awake() override {
        for (const char* op : {"AddCoin_CallBack", "AddcoinVideo_CallBack", "Purchase1Spins",
                               "ResetVideo_CallBack", "WatchAdTryOnceMore_CallBack", "DonePurchase"})
            registerMessage(op, [this, op] { received.push_back(op); });
    }
};

struct HostFixture : ::testing::Test {
    Scene scene;
    Receiver* asker = nullptr;
    Receiver* bystander = nullptr;
    std::int64_t now = 1'800'000'000; // the fake wall clock
    void SetUp() override {
        Time::reset();
        Settings::useInMemory();
        WallClock::setSource([this] { return now; });
        asker = &scene.createObject("Asker").addComponent<Receiver>();
        bystander = &scene.createObject("Bystander").addComponent<Receiver>();
    }
    void TearDown() override {
        HostActivity::setHost(nullptr);
        Time::reset();
    }
    void use(DesktopHost::Mode mode) {
        HostActivity::setHost(std::make_unique<DesktopHost>(mode, loadPlacements()));
    }
};
} // namespace

TEST_F(HostFixture, InstantHostCompletesExactlyTheRequesterOnce) {
    use(DesktopHost::Mode::Instant);
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    HostActivity::update(10.0f);
    EXPECT_EQ(asker->received, (std::vector<std::string>{"AddCoin_CallBack"}));
    EXPECT_TRUE(bystander->received.empty());
}

// The player's "delete my data" clears every key, in every mode (it is no video), and tells only the
// one that asked, after the store is empty.
TEST_F(HostFixture, CleanPackageDataClearsTheStoreThenAnswersTheRequester) {
    std::size_t keysWhenAnswered = 99;
    auto& watcher = scene.createObject("Watcher").addComponent<Receiver>();
    watcher.registerMessage(DesktopHost::kDataClearedOperation,
                            [&] { keysWhenAnswered = Settings::store().keys().size(); });
    for (auto mode : {DesktopHost::Mode::Desktop, DesktopHost::Mode::Instant, DesktopHost::Mode::None}) {
        use(mode);
        keysWhenAnswered = 99;
        Settings::store().setInt("Coin", 500);
        Settings::store().setString("ShopItemOwned", "LEVEL0-LEVEL2");
        HostActivity::call(DesktopHost::kCleanPackageData, &watcher.object());
        EXPECT_TRUE(Settings::store().keys().empty());
        EXPECT_EQ(keysWhenAnswered, 0u);
        EXPECT_TRUE(bystander->received.empty());
    }
}

TEST_F(HostFixture, HostWithoutVideosNeverCompletes) {
    use(DesktopHost::Mode::None);
    HostActivity::call("ResetVideo", &asker->object());
    for (int i = 0; i < 100; ++i) HostActivity::update(1.0f);
    EXPECT_TRUE(asker->received.empty());
}

TEST_F(HostFixture, DesktopBreakCompletesWhenWatchedAndNotWhenSkipped) {
    use(DesktopHost::Mode::Desktop);
    auto* host = static_cast<DesktopHost*>(HostActivity::host());
    std::vector<std::function<void(bool)>> shown;
    host->setPresenter([&](const Placement&, std::function<void(bool)> done) {
        shown.push_back(std::move(done));
        return true;
    });
    HostActivity::call("ResetVideo", &asker->object());
    HostActivity::call("ResetVideo", &asker->object());
    ASSERT_EQ(shown.size(), 2u);
    shown[0](false); // skipped: nothing granted
    EXPECT_TRUE(asker->received.empty());
    shown[1](true);
    EXPECT_EQ(asker->received, (std::vector<std::string>{"ResetVideo_CallBack"}));
}

TEST_F(HostFixture, FailuresAreSwallowed) {
    struct ThrowingHost : Host {
        void call(const std::string&, Ref<SceneObject>) override {
            throw std::runtime_error("activity gone");
        }
    };
    LogCapture log;
    HostActivity::setHost(nullptr);
    HostActivity::call("ShowYS");
    HostActivity::setHost(std::make_unique<ThrowingHost>());
    HostActivity::call("ShowYS");
    EXPECT_TRUE(log.contains("activity gone"));

    // A requester destroyed before the video ends is simply not called.
    use(DesktopHost::Mode::Desktop);
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    asker->object().destroy();
    scene.endFrame();
    HostActivity::update(DesktopHost::kBreakSeconds + 1);
    EXPECT_TRUE(bystander->received.empty());
}

// Videos that pay coins or spins share one wait of five minutes of wall-clock time after one paid;
// the wait lives in the store, so a new host (a restart) keeps it; retries are never rationed.
TEST_F(HostFixture, PaidVideosShareOneWaitThatSurvivesARestart) {
    use(DesktopHost::Mode::Instant);
    EXPECT_EQ(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), 0.0);
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    ASSERT_EQ(asker->received.size(), 1u);
    for (const char* shared :
         {"WatchVideoAddCoin", "WatchVidoeAddcoinVideo_CallBack", "WatchVideoPurchase1Spins"})
        EXPECT_EQ(HostActivity::secondsUntilAvailable(shared), 300.0) << shared;
    HostActivity::call("WatchVidoeAddcoinVideo_CallBack", &asker->object());
    HostActivity::call("WatchVideoPurchase1Spins", &asker->object());
    EXPECT_EQ(asker->received.size(), 1u) << "nothing more is paid during the wait";
    for (const char* free : {"ResetVideo", "WatchAdTryOnceMore"}) {
        EXPECT_EQ(HostActivity::secondsUntilAvailable(free), 0.0) << free;
        HostActivity::call(free, &asker->object());
    }
    EXPECT_EQ(asker->received.size(), 3u) << "retries are not rationed";

    use(DesktopHost::Mode::Instant); // a restart
    now += 299;
    EXPECT_EQ(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), 1.0);
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    EXPECT_EQ(asker->received.size(), 3u);
    now += 1;
    HostActivity::call("WatchVidoeAddcoinVideo_CallBack", &asker->object());
    EXPECT_EQ(asker->received.back(), "AddcoinVideo_CallBack");
}

// On the desktop only a break that ran out pays and starts the wait; a skipped one costs nothing,
// while a paid break is on screen no second one can be opened under it, and a break that ends after
// another copy of the game paid pays nothing.
TEST_F(HostFixture, ADesktopBreakStartsTheWaitOnlyWhenItPaid) {
    use(DesktopHost::Mode::Desktop);
    auto* host = static_cast<DesktopHost*>(HostActivity::host());
    std::vector<std::function<void(bool)>> shown;
    host->setPresenter([&](const Placement&, std::function<void(bool)> done) {
        shown.push_back(std::move(done));
        return true;
    });
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    HostActivity::call("WatchVidoeAddcoinVideo_CallBack", &asker->object());
    ASSERT_EQ(shown.size(), 1u) << "one paid break at a time";
    shown[0](false);
    EXPECT_EQ(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), 0.0) << "a skip costs no wait";
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    ASSERT_EQ(shown.size(), 2u);
    shown[1](true);
    EXPECT_EQ(asker->received, (std::vector<std::string>{"AddCoin_CallBack"}));
    EXPECT_EQ(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), 300.0);

    // Two copies of the game share the store: a break that ends after the other copy paid pays nothing.
    now += 300;
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    ASSERT_EQ(shown.size(), 3u);
    Settings::store().setString(DesktopHost::kReadyAtKey, WallClock::format(now + 290));
    shown[2](true);
    EXPECT_EQ(asker->received.size(), 1u);

    // A screen that cannot be shown leaves the video available.
    now += 300;
    host->setPresenter([](const Placement&, std::function<void(bool)>) { return false; });
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    host->setPresenter([&](const Placement&, std::function<void(bool)> done) {
        shown.push_back(std::move(done));
        return true;
    });
    HostActivity::call("WatchVideoAddCoin", &asker->object());
    EXPECT_EQ(shown.size(), 4u);
}

// A stored moment that is not a time, or lies further ahead than one wait (a clock that was set
// forward, a hand-edited store), is cut to one wait from now and written back, with a message.
TEST_F(HostFixture, ADamagedOrFarOffReadyTimeIsCutToOneWait) {
    use(DesktopHost::Mode::Instant);
    const struct {
        std::string stored;
        double wait;
        bool repaired;
    } cases[] = {
        {"soon", 300, true},
        {"", 300, true},
        {"2026-02-30T00:00:00Z", 300, true},
        {"9999-12-31T23:59:59Z", 300, true},
        {WallClock::format(now + 301), 300, true}, // one second past the longest honest wait
        {WallClock::format(now + 300), 300, false},
        {"2020-01-01T00:00:00Z", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::store().setString(DesktopHost::kReadyAtKey, c.stored);
        LogCapture log;
        EXPECT_EQ(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), c.wait);
        EXPECT_EQ(log.contains(DesktopHost::kReadyAtKey), c.repaired);
        if (c.repaired) {
            EXPECT_EQ(Settings::store().getString(DesktopHost::kReadyAtKey), WallClock::format(now + 300));
        }
    }
    Settings::store().setInt(DesktopHost::kReadyAtKey, 12); // written as the wrong kind of entry
    EXPECT_LE(HostActivity::secondsUntilAvailable("WatchVideoAddCoin"), 300.0);
}

TEST(PlacementTable, EveryVideoHasItsCompletion) {
    const auto placements = loadPlacements();
    ASSERT_FALSE(placements.empty());
    auto completionOf = [&](const std::string& m) {
        for (const auto& p : placements)
            if (p.method == m) return p.completion;
        return std::string("missing");
    };
    EXPECT_EQ(completionOf("WatchVideoAddCoin"), "AddCoin_CallBack");
    EXPECT_EQ(completionOf("WatchVidoeAddcoinVideo_CallBack"), "AddcoinVideo_CallBack");
    EXPECT_EQ(completionOf("WatchVideoPurchase10Spins"), "Purchase10Spins1");
    EXPECT_EQ(completionOf("LevelVideo"), "LevelVideo_CallBack");
    EXPECT_EQ(completionOf("HomePage"), "");

    // Exactly the videos that pay coins or spins share the wait; the end screen's double coins keep
    // their own once-a-round rule, and retries and level trials are never rationed.
    std::set<std::string> limited;
    for (const auto& p : placements)
        if (p.limited) limited.insert(p.method);
    EXPECT_EQ(limited, (std::set<std::string>{"WatchVideoAddCoin", "WatchVidoeAddcoinVideo_CallBack",
                                              "WatchVideoPurchase1Spins", "WatchVideoPurchase10Spins",
                                              "WatchVideoDoubleDaily"}));
}

// A pack is granted through the host's store: on the desktop a confirmation stands in for it, and
// only a yes sends the completion, once, to the one that asked, however often Get was pressed.
TEST_F(HostFixture, APurchaseCompletesOnlyOnTheConfirmation) {
    struct Case {
        DesktopHost::Mode mode;
        bool presenter;
        bool answer;
        std::size_t completions; // after two presses
    };
    for (const Case& c :
         {Case{DesktopHost::Mode::Instant, true, false, 2}, Case{DesktopHost::Mode::None, true, true, 0},
          Case{DesktopHost::Mode::Desktop, false, false, 2}, // headless: the call is the yes
          Case{DesktopHost::Mode::Desktop, true, false, 0},
          Case{DesktopHost::Mode::Desktop, true, true, 1}}) {
        asker->received.clear();
        auto host = std::make_unique<DesktopHost>(c.mode, loadPlacements());
        std::vector<std::function<void(bool)>> asked;
        if (c.presenter)
            host->setPurchasePresenter([&asked](const Placement& p, std::function<void(bool)> done) {
                EXPECT_TRUE(p.purchase);
                asked.push_back(std::move(done));
                return true;
            });
        HostActivity::setHost(std::move(host));
        HostActivity::call("PurchaseStarterPack", &asker->object());
        HostActivity::call("PurchaseStarterPack", &asker->object());
        // One question on screen at a time, answered here.
        EXPECT_LE(asked.size(), 1u);
        for (auto& done : asked) done(c.answer);
        HostActivity::update(20.0f);
        EXPECT_EQ(asker->received.size(), c.completions) << static_cast<int>(c.mode) << c.presenter;
        for (const std::string& op : asker->received) EXPECT_EQ(op, "DonePurchase");
        EXPECT_TRUE(bystander->received.empty());
    }
}
