#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Receiver : Component {
    std::vector<std::string> received;
    void awake() override {
        for (const char* op : {"AddCoin_CallBack", "ResetVideo_CallBack"})
            registerMessage(op, [this, op] { received.push_back(op); });
    }
};

struct HostFixture : ::testing::Test {
    Scene scene;
    Receiver* asker = nullptr;
    Receiver* bystander = nullptr;
    void SetUp() override {
        asker = &scene.createObject("Asker").addComponent<Receiver>();
        bystander = &scene.createObject("Bystander").addComponent<Receiver>();
    }
    void TearDown() override { HostActivity::setHost(nullptr); }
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
    host->setPresenter(
        [&](const Placement&, std::function<void(bool)> done) { shown.push_back(std::move(done)); });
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
}
