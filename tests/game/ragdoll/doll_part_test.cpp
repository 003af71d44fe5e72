/*
 * Puts single doll parts through damage and broken hinges and checks what follows: events, the
 * doll's lists of broken and torn parts, the score, the time scale and the sprites. Most tests
 * call Damage with a chosen amount, while the last one drops the doll on a floor and lets the
 * impacts produce it. Each test launches the doll before it hurts any part.
 */
#include "engine/render/shape_sprite.h"
#include "engine/time/time.h"
#include "ragdoll_fixture.h"

using namespace game;
using ragdolltest::DollFixture;

namespace {

// Counts the events of the parts it listens to. The callbacks hold this object's address, so it
// must stay in place once listen has been called. subs is declared last and therefore destroyed
// before the counters.
struct Counts {
    int hits = 0, breaks = 0, tears = 0;
    std::vector<engine::Subscription> subs;
    void listen(DollPart& p) {
        subs.push_back(p.OnHit.subscribe([this](int, DollPart&) { ++hits; }));
        subs.push_back(p.OnBoneBreak.subscribe([this](int, DollPart&) { ++breaks; }));
        subs.push_back(p.OnTear.subscribe([this](DollPart&) { ++tears; }));
    }
};

TEST_F(DollFixture, DamageIsAHitAboveMinDamageAndABreakAbovePartBreakForce) {
    launch();
    const int lo = doll()->minDamage, hi = doll()->partBreakForce;
    struct Case {
        int damage;
        int hits, breaks;
    };
    // Both limits are exclusive: minDamage itself is no hit, and partBreakForce itself is a hit
    // but no break. One above it is both. Each case gets new Counts, so nothing adds up between
    // them.
    for (const Case c : {Case{lo, 0, 0}, Case{lo + 1, 1, 0}, Case{hi, 1, 0}, Case{hi + 1, 1, 1}}) {
        Counts n;
        n.listen(part("LeftKnee"));
        part("LeftKnee").Damage(c.damage, glm::vec3(0.0f));
        EXPECT_EQ(n.hits, c.hits) << c.damage;
        EXPECT_EQ(n.breaks, c.breaks) << c.damage;
    }
    // A hit flashes at full hit colour and fades back to the base colour over two seconds.
    DollPart& knee = part("LeftKnee");
    ASSERT_FALSE(knee.listSprite.empty());
    EXPECT_EQ(knee.listSprite.front()->color, knee.hitColor);
    gameSeconds(2.1);
    EXPECT_EQ(knee.listSprite.front()->color, doll()->alterColor);
}

TEST_F(DollFixture, EveryBoneBreakIsPaidButAPartIsListedOnce) {
    launch();
    // The break score is compared with its value before the hits: 40 + 45 = 85, so a break pays
    // its damage in points. damageScore is read without such a baseline and so has to start at
    // zero.
    const int before = static_cast<int>(gc->score->boneBreakScore);
    part("LeftArm").Damage(40, glm::vec3(0.0f));
    part("LeftArm").Damage(45, glm::vec3(0.0f));
    EXPECT_EQ(doll()->listBreakPart, std::vector<std::string>{"LeftArm"});
    EXPECT_EQ(gc->score->boneBreakScore - before, 85);
    EXPECT_EQ(gc->score->damageScore, 85);
}

TEST_F(DollFixture, OnlyTheFirstBreakOfAVitalBoneSlowsTime) {
    launch();
    part("LeftLeg").Damage(50, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "a limb never slows time";
    part("Head").Damage(50, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // Time must be back to normal before the head is broken again; otherwise a scale left over
    // from the first break could not be told from a new slowdown.
    gameSeconds(0.6);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    part("Head").Damage(50, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the second break of the head";
}

TEST_F(DollFixture, ASecondBreakKeepsTheBoneShownHalfASecondLonger) {
    launch();
    DollPart& arm = part("RightArm");
    ASSERT_TRUE(arm.boneSpite);
    EXPECT_FALSE(arm.boneSpite->activeSelf());
    arm.Damage(50, glm::vec3(0.0f));
    EXPECT_TRUE(arm.boneSpite->activeSelf());
    gameSeconds(0.3);
    arm.Damage(50, glm::vec3(0.0f));
    // Now 0.3 + 0.45 = 0.75 s after the first break, when a half-second timer that was not
    // restarted would have hidden the bone. The next 0.1 s brings it to 0.55 s after the second
    // break, past the limit.
    gameSeconds(0.45);
    EXPECT_TRUE(arm.boneSpite->activeSelf()) << "0.45 s after the second break";
    gameSeconds(0.1);
    EXPECT_FALSE(arm.boneSpite->activeSelf());
}

TEST_F(DollFixture, ATornPartTearsOnceInTheNextFrameAndIgnoresLaterHits) {
    addFloor();
    frames(1);
    launch();
    DollPart& hand = part("RightHand");
    Counts n;
    n.listen(hand);
    ASSERT_FALSE(hand.teared);
    // Standing, the arm holds the hand up with more than this in the first step: the hinge breaks.
    hand.partHingeJoint->setBreakForce(0.001f);
    for (int i = 0; i < 30 && hand.partHingeJoint; ++i) frames(1);
    ASSERT_FALSE(hand.partHingeJoint) << "the hinge broke and went at the end of that frame";
    EXPECT_EQ(n.tears, 0) << "noticed in the frame after";
    frames(1);
    EXPECT_EQ(n.tears, 1);
    EXPECT_EQ(doll()->listTearedPart, std::vector<std::string>{"RightHand"});
    EXPECT_EQ(gc->score->dismemberScore, 375) << "a 1.0 part, first tear: 75 x 5";
    frames(3);
    // On a part still attached, 100 would be both a hit and a break, as 40 is enough to break an
    // arm above.
    hand.Damage(100, glm::vec3(0.0f));
    EXPECT_EQ(n.tears, 1);
    EXPECT_EQ(n.hits, 0);
    EXPECT_TRUE(doll()->listBreakPart.empty());
}

TEST_F(DollFixture, ImpactsOnTheFloorBecomeDamage) {
    addFloor();
    // The doll is moved before the launch, so the fall starts from this height.
    doll()->transform().setPosition({0.0f, 4.0f, 0.0f}); // 4 above the floor
    frames(1);
    launch();
    gameSeconds(1.5);
    // Dropping 4 units (about 15 units/s at the feet) gives a few hits and no broken bone.
    EXPECT_GT(gc->score->damageScore, 0);
    EXPECT_TRUE(doll()->listBreakPart.empty());
    EXPECT_TRUE(doll()->listTearedPart.empty());
}

} // namespace
