#include "physics_fixture.h"

#include "engine/physics/world_poses.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;
using namespace physics_test;

namespace {

// A chain as deep as a doll's hand, each link turned, moved and scaled a little.
std::vector<SceneObject*> chain(Scene& scene, int depth) {
    std::vector<SceneObject*> links;
    SceneObject* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        SceneObject& o = parent ? parent->createChild("L" + std::to_string(i)) : scene.createObject("L0");
        o.transform().setLocalPosition({0.3f + 0.1f * i, -1.1f, 0.05f * i});
        o.transform().setLocalRotation(
            glm::angleAxis(0.3f + 0.2f * i, glm::normalize(glm::vec3(0.1f, 0.2f, 1.0f))));
        o.transform().setLocalScale(glm::vec3(1.0f + 0.05f * i));
        links.push_back(&o);
        parent = &o;
    }
    return links;
}

} // namespace

// The physics step reads and writes world placements through the cache; the round stays the same
// only if the cache gives Transform's own answers to the last bit, also after writes, parents first.
TEST(WorldPoses, ReadsAndWritesMatchTransformToTheBit) {
    Scene cached("cached"), plain("plain");
    const auto a = chain(cached, 6);
    const auto b = chain(plain, 6);
    WorldPoses poses;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(poses.position(a[i]->transform()), b[i]->transform().position()) << i;
        EXPECT_EQ(poses.rotation(a[i]->transform()), b[i]->transform().rotation()) << i;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const glm::vec3 p(1.0f * i, 2.0f - 0.5f * i, 0.25f);
        const glm::quat q = glm::angleAxis(-0.4f * i, glm::vec3(0.0f, 0.0f, 1.0f));
        poses.setPose(a[i]->transform(), p, q);
        b[i]->transform().setPosition(p);
        b[i]->transform().setRotation(q);
        EXPECT_EQ(a[i]->transform().localPosition(), b[i]->transform().localPosition()) << i;
        EXPECT_EQ(a[i]->transform().localRotation(), b[i]->transform().localRotation()) << i;
        EXPECT_EQ(poses.position(a[i]->transform()), b[i]->transform().position()) << i;
        EXPECT_EQ(poses.rotation(a[i]->transform()), b[i]->transform().rotation()) << i;
    }
}

TEST_F(PhysicsTest, StepTimesCountEveryStepAndBulletsShareOfIt) {
    ground();
    box("Box", {0.0f, 2.0f, 0.0f});
    EXPECT_EQ(world().solverIterations(), 10);
    world().setSolverIterations(0);
    EXPECT_EQ(world().solverIterations(), 1);
    world().setSolverIterations(10);
    step(30);
    world().physicsStep(0.0f); // refused, so not counted
    const PhysicsWorld::StepTimes& t = world().stepTimes();
    EXPECT_EQ(t.steps, 30u);
    EXPECT_GT(t.bulletSeconds, 0.0);
    EXPECT_LE(t.bulletSeconds, t.stepSeconds);
}
