/*
 * Exercises how a SceneManager swaps its current scene: at once through replace, in slices through
 * loadSceneAsync and applyPending, or in one call through loadScene. Scenes loaded by name come
 * from registered factories that return a SceneBuilder, whose step returns true once the scene is
 * complete. The builders here leave traces, a static count of awakes or a thrown error, and the
 * tests compare these with the load handle, the captured log and whatever current() then holds.
 */
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

TEST(SceneManagerTest, ReplacementCarriesSurvivorsAndDestroysTheRest) {
    SceneManager scenes;
    auto& keep = scenes.current().createObject("Keeper");
    keep.createChild("KeeperChild");
    keep.dontDestroyOnLoad();
    Ref<SceneObject> keepRef(keep);
    Ref<SceneObject> goneRef(scenes.current().createObject("Gone"));

    auto next = std::make_unique<Scene>("next");
    // Taken before the move, because next is null once replace has received it.
    Scene* nextRaw = next.get();
    scenes.replace(std::move(next));

    EXPECT_EQ(&scenes.current(), nextRaw);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(&keepRef->scene(), nextRaw);
    EXPECT_NE(scenes.current().find("Keeper/KeeperChild"), nullptr);
}

namespace {
// Builds `total` roots, one per slice, each with a component that records when it woke up.
struct Awake : Component {
    static int count;
    void awake() override { ++count; }
};
int Awake::count = 0;

struct CountingBuilder : SceneBuilder {
    int total;
    int built = 0;
    explicit CountingBuilder(int n) : total(n) {}
    bool step(Scene& target) override {
        // The old value of built names the root, so a total of 5 gives Root0 to Root4 and the
        // fifth call returns true.
        target.createObject("Root" + std::to_string(built++)).addComponent<Awake>();
        return built >= total;
    }
    // The cast forces a float division: 2 of 5 slices read 0.4, where whole numbers would give 0
    // until the end.
    float progress() const override { return static_cast<float>(built) / total; }
};
} // namespace

TEST(SceneManagerTest, AsyncLoadReportsRisingProgressAndWakesTheSceneOnlyWhenItReplacesTheOld) {
    SceneManager scenes;
    scenes.registerScene("gameplay", [] { return std::make_unique<CountingBuilder>(5); });
    auto& keeper = scenes.current().createObject("Loader");
    keeper.dontDestroyOnLoad();
    Awake::count = 0;

    auto load = scenes.loadSceneAsync("gameplay");
    std::vector<float> seen;
    while (!load->isDone) {
        // Sampled before applyPending moves the load on, so the final 1.0 is not in the list and
        // gets its own check below.
        seen.push_back(load->progress);
        EXPECT_EQ(Awake::count, 0) << "nothing of the new scene runs before it is switched in";
        scenes.applyPending();
    }
    EXPECT_EQ(scenes.current().name(), "gameplay");
    EXPECT_EQ(Awake::count, 5);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_NE(scenes.current().find("Loader"), nullptr);
    // Guards the loop below, which would pass without comparing anything if the load finished in a
    // single slice.
    ASSERT_GE(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);

    LogCapture log;
    auto bad = scenes.loadSceneAsync("nowhere");
    EXPECT_TRUE(bad->failed);
    EXPECT_TRUE(bad->isDone);
    EXPECT_EQ(scenes.current().name(), "gameplay");
    EXPECT_TRUE(log.contains("nowhere"));
}

namespace {
// Fails on its second slice, or builds a component that throws when it wakes.
struct FailingBuilder : SceneBuilder {
    bool throwOnAwake;
    int slices = 0;
    explicit FailingBuilder(bool onAwake) : throwOnAwake(onAwake) {}
    struct Throws : Component {
        void awake() override { throw std::runtime_error("a broken component"); }
    };
    bool step(Scene& target) override {
        // Slice1 already exists when the second call throws, so the failure leaves a half-built
        // target behind. With throwOnAwake set, the three slices complete and the error waits for
        // awake.
        if (++slices == 2 && !throwOnAwake) throw std::runtime_error("a broken file");
        auto& o = target.createObject("Slice" + std::to_string(slices));
        if (throwOnAwake) o.addComponent<Throws>();
        return slices >= 3;
    }
    float progress() const override { return slices / 3.0f; }
};
} // namespace

TEST(SceneManagerTest, ABrokenSceneIsReportedAndNeverTakesTheGameDown) {
    SceneManager scenes;
    scenes.registerScene("broken", [] { return std::make_unique<FailingBuilder>(false); });
    scenes.registerScene("fragile", [] { return std::make_unique<FailingBuilder>(true); });
    scenes.current().createObject("Before");

    LogCapture log;
    EXPECT_FALSE(scenes.loadScene("broken")) << "a load that fails half-way is no success";
    EXPECT_NE(scenes.current().find("Before"), nullptr) << "and the running scene stays";
    EXPECT_TRUE(log.contains("a broken file"));

    EXPECT_TRUE(scenes.loadScene("fragile")); // switched in; the component that threw is reported
    EXPECT_EQ(scenes.current().name(), "fragile");
    EXPECT_TRUE(log.contains("a broken component"));
}
