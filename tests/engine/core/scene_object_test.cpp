/*
 * Drives scenes, objects, components, events and messages through their public calls and checks
 * what happens when. Most frame-dependent tests share FrameFixture, whose frame() pushes the
 * current scene through a FrameLoop one sixtieth of a second at a time. Small components act as
 * probes: Recorder writes its callbacks to a journal, others count calls, and Marker overrides
 * nothing. Awake and enable run as soon as an object is active, whereas start, update and the
 * removal of destroyed things wait for a frame, so the number of frames between two checks is part
 * of what is tested.
 */
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records its lifecycle calls into a shared journal.
struct Recorder : Component {
    std::vector<std::string>* journal;
    std::string id;
    Recorder(std::vector<std::string>* j, std::string name) : journal(j), id(std::move(name)) {}
    void awake() override { journal->push_back(id + ".awake"); }
    void onEnable() override { journal->push_back(id + ".enable"); }
    void start() override { journal->push_back(id + ".start"); }
    void update() override { journal->push_back(id + ".update"); }
    void onDisable() override { journal->push_back(id + ".disable"); }
    void onDestroy() override { journal->push_back(id + ".destroy"); }
};

struct Marker : Component {};

struct FrameFixture : ::testing::Test {
    std::vector<std::string> journal; // declared first: outlives the scene that writes to it
    SceneManager scenes;
    // Must stay below scenes: members are initialised in declaration order, and the loop is built
    // from the manager.
    FrameLoop loop{scenes};
    Scene& scene() { return scenes.current(); }
    void frame() { loop.runFrame(1.0 / 60.0); }
    // Time is static and outlives a fixture, so without the reset, counts such as physicsStepCount
    // would carry over from the test before.
    void SetUp() override { Time::reset(); }
};

} // namespace

TEST_F(FrameFixture, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
    auto& o = scene().createObject("A");
    o.addComponent<Recorder>(&journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.enable"}));
    frame();
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.update"}));
    // Switched off a frame before it is destroyed. If that frame still updated the object, an
    // a.update would push a.disable out of the second-last place checked below.
    o.setActive(false);
    frame();
    o.destroy();
    frame();
    EXPECT_EQ(journal.back(), "a.destroy");
    EXPECT_EQ(journal[journal.size() - 2], "a.disable");
}

TEST_F(FrameFixture, InactiveObjectAwakesOnlyWhenActivated) {
    auto& parent = scene().createObject("Parent");
    // Switched off before the child exists, so the component lands on an object that is inactive
    // only through its parent.
    parent.setActive(false);
    auto& child = parent.createChild("Child");
    child.addComponent<Recorder>(&journal, "c");
    frame();
    EXPECT_TRUE(journal.empty());
    // Awake and enable run inside this call, as the journal shows before another frame has passed;
    // start and update follow with the next frame.
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.enable"}));
    frame();
    EXPECT_EQ(journal.back(), "c.update");
}

// A component switched off (or put under an inactive object) after its start was queued waits
// through frames where the pass over the waiting starts is skipped; switching it back on queues
// nothing new, so the pass must still see that something changed.
TEST_F(FrameFixture, AStartThatWaitedWhileSwitchedOffRunsOnceItIsBackOn) {
    struct Case {
        const char* how;
        void (*off)(SceneObject& parent, Component& c);
        void (*on)(SceneObject& parent, Component& c);
    };
    const Case cases[] = {
        {"object", [](SceneObject& p, Component&) { p.setActive(false); },
         [](SceneObject& p, Component&) { p.setActive(true); }},
        {"component", [](SceneObject&, Component& c) { c.setEnabled(false); },
         [](SceneObject&, Component& c) { c.setEnabled(true); }},
    };
    for (const Case& k : cases) {
        journal.clear();
        auto& parent = scene().createObject(k.how);
        auto& rec = parent.createChild("Child").addComponent<Recorder>(&journal, "c");
        // Comes before the first frame, so the start is still waiting when the component goes off.
        k.off(parent, rec);
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.start"), 0) << k.how;
        k.on(parent, rec);
        frame();
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.start"), 1) << k.how;
        EXPECT_EQ(journal.back(), "c.update") << k.how;
        // Both cases record under the id "c", so the old recorder has to be gone before the next
        // case counts. What it writes while dying is wiped by the clear at the top of the loop.
        parent.destroy();
        frame();
    }
}

// Counts its updates; on its first update it can build another updating object.
struct Ticker : Component {
    int updates = 0;
    Ticker** spawned = nullptr;
    void update() override {
        // The increment comes first, so the spawn happens on the first update and not again. The
        // new Ticker keeps a null spawned and therefore builds nothing itself, which ends the
        // chain after one.
        if (++updates == 1 && spawned)
            *spawned = &object().scene().createObject("Spawned").addComponent<Ticker>();
    }
};

TEST_F(FrameFixture, UpdatesFollowEveryChangeOfWhatIsRunningFromFrameToFrame) {
    auto& holder = scene().createObject("Holder");
    holder.setActive(false);
    auto& a = scene().createObject("A");
    Ticker* spawned = nullptr;
    auto& ta = a.addComponent<Ticker>();
    ta.spawned = &spawned;
    auto& tb = scene().createObject("B").addComponent<Ticker>();
    frame();
    ASSERT_NE(spawned, nullptr); // built during an update: starts and updates from the next frame
    EXPECT_EQ(spawned->updates, 0);
    frame();
    EXPECT_EQ(spawned->updates, 1);

    tb.setEnabled(false);
    frame();
    tb.setEnabled(true);
    frame();
    EXPECT_EQ(tb.updates, 3); // frames 1, 2 and 4

    a.transform().setParent(&holder.transform()); // under an inactive object: stops
    frame();
    // It ran in frames 1 to 4 and missed the fifth, spent under the inactive holder.
    EXPECT_EQ(ta.updates, 4);
    holder.setActive(true);
    frame();
    EXPECT_EQ(ta.updates, 5);
    // Back at the root before holder goes inactive, so that switch no longer reaches it and frame
    // 7 brings the count to six.
    a.transform().setParent(nullptr);
    holder.setActive(false);
    frame();
    EXPECT_EQ(ta.updates, 6);

    Ticker& late = a.addComponent<Ticker>();
    frame();
    EXPECT_EQ(late.updates, 1); // added between frames: starts and updates in the next one
}

// The walk that lists what runs passes by branches where nothing ran last time (scenery); each way
// a component can come to run deep inside one must still reach it in the next frame.
TEST_F(FrameFixture, ARunnerDeepInAQuietBranchIsFoundHoweverItComesToRun) {
    struct Case {
        const char* how;
        // Returns the component to watch, or null when it is not created until wake.
        std::function<Ticker*(SceneObject& deep, SceneObject& outside)> setup; // before the first frame
        std::function<void(Ticker*)> quieten;                                  // so the branch idles
        std::function<Ticker&(Ticker*, SceneObject& deep)> wake;               // once it was found quiet
    };
    // Stands in where there is nothing to switch off: in "added" the runner is still null, and in
    // "moved in while running" it has to keep running outside the branch.
    const auto none = [](Ticker*) {};
    const std::vector<Case> cases = {
        {"added", [](SceneObject&, SceneObject&) -> Ticker* { return nullptr; }, none,
         [](Ticker*, SceneObject& deep) -> Ticker& { return deep.addComponent<Ticker>(); }},
        {"switched on", [](SceneObject& deep, SceneObject&) { return &deep.addComponent<Ticker>(); },
         [](Ticker* t) { t->setEnabled(false); },
         [](Ticker* t, SceneObject&) -> Ticker& {
             t->setEnabled(true);
             return *t;
         }},
        {"its object activated",
         [](SceneObject& deep, SceneObject&) { return &deep.createChild("Hidden").addComponent<Ticker>(); },
         [](Ticker* t) { t->object().setActive(false); },
         [](Ticker* t, SceneObject&) -> Ticker& {
             t->object().setActive(true);
             return *t;
         }},
        {"moved in while running",
         [](SceneObject&, SceneObject& outside) { return &outside.addComponent<Ticker>(); }, none,
         [](Ticker* t, SceneObject& deep) -> Ticker& {
             t->object().transform().setParent(&deep.transform());
             return *t;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scene().clear();
        auto& scenery = scene().createObject("Scenery");
        auto& deep = scenery.createChild("Row").createChild("Tile");
        // Gives the branch a component that overrides no callback, so it is not empty and yet has
        // nothing to run.
        deep.addComponent<Marker>();
        auto& outside = scene().createObject("Outside");
        Ticker* runner = c.setup(deep, outside);
        frame();
        frame();
        c.quieten(runner);
        scene().createObject("Later").addComponent<Ticker>(); // its start makes the list again...
        frame();
        frame(); // ... and by now the scenery has been walked and found idle
        Ticker& t = c.wake(runner, deep);
        // The cases arrive with different counts, so the check is relative. A runner switched off
        // after two frames goes from 2 to 4, one that ran outside through all four goes from 4 to
        // 6, and a freshly added one from 0 to 2.
        const int before = t.updates;
        frame();
        frame();
        EXPECT_EQ(t.updates, before + 2);
    }
}

TEST_F(FrameFixture, BuildDefersAwakeUntilTheWholeTreeExists) {
    // Outside a build, addComponent on an active object runs awake and enable at once. Between
    // beginBuild and endBuild both are held back, then run as two passes with the parent first, so
    // root's onEnable already finds kid awake.
    scene().beginBuild();
    auto& root = scene().createObject("Root");
    root.addComponent<Recorder>(&journal, "root");
    root.createChild("Kid").addComponent<Recorder>(&journal, "kid");
    EXPECT_TRUE(journal.empty());
    scene().endBuild();
    EXPECT_EQ(journal, (std::vector<std::string>{"root.awake", "kid.awake", "root.enable", "kid.enable"}));
}

TEST_F(FrameFixture, DestroyedObjectIsReachableUntilTheFrameEndsThenRefsReadEmpty) {
    auto& o = scene().createObject("Doomed");
    auto& child = o.createChild("Kid");
    Ref<SceneObject> ref(o);
    Ref<SceneObject> childRef(child);
    Ref<Marker> compRef(child.addComponent<Marker>());

    struct Killer : Component {
        Ref<SceneObject> target;
        bool sawTargetAfterDestroy = false;
        void update() override {
            if (!target) return;
            // The destruction is only requested here. The next line asks the Ref and the lookup by
            // name within the same update, before the end of the frame removes the object.
            target->destroy();
            sawTargetAfterDestroy = target.alive() && scene().find("Doomed") != nullptr;
        }
    };
    auto& killer = scene().createObject("Killer").addComponent<Killer>();
    killer.target = ref;
    frame();
    EXPECT_TRUE(killer.sawTargetAfterDestroy);
    EXPECT_FALSE(ref);
    // Only the parent was destroyed; its child and the child's component go with it, and their own
    // Refs read empty too.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(scene().find("Doomed"), nullptr);
}

TEST_F(FrameFixture, DestroyingAComponentKeepsItsObject) {
    auto& o = scene().createObject("Keeper");
    auto& m = o.addComponent<Marker>();
    Ref<Marker> ref(m);
    m.destroy();
    EXPECT_EQ(o.getComponent<Marker>(), nullptr) << "a component being destroyed is no longer found";
    frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().find("Keeper"), &o);
}

TEST(Transform, ReparentingKeepsWorldPlacementAndPathsFindDescendants) {
    Scene scene;
    auto& a = scene.createObject("A");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 0, 90});
    a.transform().setLocalScale({2, 2, 2});
    auto& b = scene.createObject("B");
    b.transform().setPosition({10, 4, 0});

    b.transform().setParent(&a.transform());
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    // Rotated 90° and scaled 2: the local offset of (0,4) in world is (2,0) rotated back by 90°.
    const glm::vec3 lp = b.transform().localPosition();
    // In numbers: B lies (0,4) from A; turned back by 90° that is (4,0), and divided by the scale
    // of 2 it is (2,0).
    EXPECT_NEAR(lp.x, 2, 1e-4);
    EXPECT_NEAR(lp.y, 0, 1e-4);
    // World rotation and scale stay at 0° and 1, so the local values must have become -90° and 0.5
    // to cancel what A adds.
    EXPECT_NEAR(b.transform().eulerAngles().z, 0, 1e-3);
    EXPECT_NEAR(b.transform().lossyScale().x, 1, 1e-4);

    b.createChild("C");
    // A scene path starts at a root, while a transform's path starts below that transform, so
    // "A/B/C" and "C" asked of B lead to the same object.
    EXPECT_EQ(scene.find("A/B/C"), &b.transform().find("C")->object());
    EXPECT_EQ(a.transform().find("B/C"), b.transform().find("C"));
    EXPECT_EQ(a.transform().find("B/X"), nullptr);

    // A parent cannot become its own descendant's child.
    a.transform().setParent(&b.transform());
    // The refused call leaves A a root, with B still below it.
    EXPECT_EQ(a.transform().parent(), nullptr);

    b.transform().setParent(nullptr);
    EXPECT_NEAR(b.transform().position().y, 4, 1e-4);
    // B counts as a root again beside A, while C stays below B and is not counted.
    EXPECT_EQ(scene.roots().size(), 2u);
}

TEST(SceneQueries, ComponentsInHierarchyOrderAndInactiveObjectsSkipped) {
    Scene scene;
    auto& root = scene.createObject("Root");
    auto& first = root.createChild("First");
    auto& deep = first.createChild("Deep");
    auto& second = root.createChild("Second");
    auto* m0 = &root.addComponent<Marker>();
    auto* m2 = &deep.addComponent<Marker>();
    auto* m3 = &second.addComponent<Marker>();
    // Added last although First comes second in the tree. The expected order m0, m1, m2, m3 is
    // parent before children and siblings in turn, so a list in order of adding would fail.
    auto* m1 = &first.addComponent<Marker>();
    EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{m0, m1, m2, m3}));
    first.setActive(false);
    // Deep drops out as well, although its own switch was never touched: an inactive ancestor is
    // enough.
    EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{m0, m3}));
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 4u);
    EXPECT_EQ(scene.find("Deep"), nullptr);
    EXPECT_EQ(scene.findIncludingInactive("Deep"), &deep);
    // The search begins at the object itself, so Deep's own marker is found before the one on
    // First, even while Deep is inactive.
    EXPECT_EQ(deep.getComponentInParent<Marker>(), m2);
    EXPECT_EQ(scene.findObjectsOfType<Marker>().size(), 2u);
}

TEST(EventTest, HandlersMayUnsubscribeDuringARaise) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference. It is filled in further
    // down, before any raise can run that handler.
    Subscription second;
    Subscription first = event.subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.reset(); // removes a handler that has not run yet in this raise
        first.reset();  // and itself
    });
    second = event.subscribe([&](int v) { calls.push_back("second" + std::to_string(v)); });
    Subscription third = event.subscribe([&](int v) { calls.push_back("third" + std::to_string(v)); });
    event.raise(1);
    // Only the third handler is left by now, hence a single entry for the value 2.
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third1", "third2"}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.subscribe([] {});
    }
    // The event died with the block above, so there is nothing left to unsubscribe from; the test
    // passes if this call simply returns.
    s.reset();
    SUCCEED();
}

TEST(MessageTest, RegisteredOperationsRunAndUnknownOnesOnlyLog) {
    Scene scene;
    auto& o = scene.createObject("Receiver");
    int calls = 0;
    // Registered on the component but sent to its object below: sendMessage on an object reaches
    // the operations its components registered.
    o.addComponent<Marker>().registerMessage("AddCoin_CallBack", [&] { ++calls; });
    EXPECT_TRUE(o.sendMessage("AddCoin_CallBack"));
    EXPECT_EQ(calls, 1);
    LogCapture log;
    EXPECT_FALSE(o.sendMessage("NoSuchOperation"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("NoSuchOperation"));
}

namespace {
struct OnlyFixed : Component {
    int calls = 0;
    void fixedUpdate() override { ++calls; }
};
struct OnlyLate : Component {
    int calls = 0;
    void lateUpdate() override { ++calls; }
};
} // namespace

// The loops stop making the calls a component leaves to the empty defaults; the calls it does
// override must still arrive on every step and frame, through rebuilds of what is running and
// through being switched off and on.
TEST_F(FrameFixture, OverriddenCallsKeepArrivingWhileTheEmptyDefaultsAreDropped) {
    auto& o = scene().createObject("O");
    auto& fixed = o.addComponent<OnlyFixed>();
    auto& late = o.addComponent<OnlyLate>();
    auto& tick = o.addComponent<Ticker>();
    o.addComponent<Marker>();
    for (int i = 0; i < 6; ++i) {
        // On i = 1, 3 and 5 a new object joins, so what is running changes between frames while
        // the counters go on.
        if (i % 2) scene().createObject("Churn" + std::to_string(i)).addComponent<Marker>();
        frame();
    }
    late.setEnabled(false);
    frame();
    late.setEnabled(true);
    frame();
    // Six frames in the loop and two after it make 8; late was off for one of them and stands at
    // 7.
    EXPECT_EQ(tick.updates, 8);
    EXPECT_EQ(late.calls, 7);
    EXPECT_EQ(fixed.calls, static_cast<int>(Time::physicsStepCount()));
    // The equality above would also hold if no physics step had run at all, so this asks for at
    // least as many steps as frames.
    EXPECT_GE(fixed.calls, 8);
}
