/*
 * Runs tween components through the frame loop and checks where they leave their objects, when
 * they announce their end and which clock they follow. Frames are a fixed sixtieth of a second, so
 * the expected positions follow from frame counts. The last test checks the easing curves alone,
 * without a scene.
 */
#include "engine/core/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/tween.h"
#include "ui_fixture.h"

using namespace engine;

// Objects are made in the scene manager's current scene, the one the loop runs, not in the base
// fixture's own scene.
struct Tweens : uitest::UiFixture {
    SceneManager scenes;
    FrameLoop loop{scenes};
    Scene& s = scenes.current();

    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
};

TEST_F(Tweens, ResetPlayForwardAndPlayReverse) {
    auto& o = s.createObject("Badge");
    o.addComponent<Widget>();
    auto& t = o.addComponent<TweenPosition>();
    t.from = {0, 0};
    t.to = {100, 0};
    t.ease = Ease::Linear;
    t.duration = 0.5f;
    t.setEnabled(false);
    int finished = 0;
    auto sub = t.onFinished.subscribe([&] { ++finished; });
    o.transform().setLocalPosition({42, 7, 3});
    frames(3);
    EXPECT_EQ(o.transform().localPosition().x, 42); // nothing moves until told

    t.resetToBeginning();
    EXPECT_EQ(glm::vec2(o.transform().localPosition()), glm::vec2(0, 0));
    EXPECT_EQ(o.transform().localPosition().z, 3); // depth is left alone
    t.playForward();
    frames(15); // a quarter second: half way (the first frame starts it)
    // One frame moves the object 100 / 30, about 3.3 units, so a tolerance of 4 allows for the
    // starting frame.
    EXPECT_NEAR(o.transform().localPosition().x, 50, 4);
    frames(30);
    // 45 frames are 0.75 s, past the 0.5 s duration, so the end value is reached exactly.
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 100);
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(finished, 1);

    t.playReverse();
    frames(45);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 0);
    EXPECT_EQ(finished, 2);

    // Played forward again after finishing, it starts over from the beginning.
    t.playForward();
    frames(2);
    EXPECT_LT(o.transform().localPosition().x, 20);
}

TEST_F(Tweens, RealTimeTweensMoveWhileTheGameIsPaused) {
    auto& o = s.createObject("Panel");
    auto& w = o.addComponent<Widget>();
    auto& game = o.addComponent<TweenAlpha>();
    auto& other = s.createObject("Other");
    other.addComponent<Widget>();
    auto& real = other.addComponent<TweenRotation>();
    real.from = 0;
    real.to = 90;
    real.realTime = true;
    game.duration = real.duration = 0.2f;
    game.resetToBeginning();
    EXPECT_EQ(w.alpha(), 0.0f);
    Time::setTimeScale(0.0f);
    // 20 frames are a third of a second of real time, longer than both durations of 0.2 s, yet no
    // game time passes.
    frames(20);
    EXPECT_EQ(w.alpha(), 0.0f);
    EXPECT_NEAR(other.transform().localEulerAngles().z, 90, 0.01f);
    Time::setTimeScale(1.0f);
    frames(20);
    EXPECT_EQ(w.alpha(), 1.0f);
}

TEST(Ease, CurvesStartAndEndInPlaceAndEaseOutLeadsEarly) {
    for (Ease e : {Ease::Linear, Ease::EaseIn, Ease::EaseOut, Ease::EaseInOut, Ease::BackOut}) {
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-5f);
        EXPECT_NEAR(applyEase(e, 1), 1, 1e-5f);
    }
    // A linear curve would give 0.3 here, so these bounds tell both curves apart from it.
    EXPECT_GT(applyEase(Ease::EaseOut, 0.3f), 0.6f);
    EXPECT_LT(applyEase(Ease::EaseIn, 0.3f), 0.05f);
    EXPECT_GT(applyEase(Ease::BackOut, 0.7f), 1.0f); // overshoots before settling
}
