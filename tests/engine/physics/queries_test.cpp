/*
 * Places colliders at known positions and checks what sphere overlaps and raycasts report about
 * them. Results are mostly compared by object name, with distances and points worked out from the
 * box sizes. The tests cover layer masks, triggers, compound bodies whose children must be told
 * apart, and the exact surface of polygons and capsules. Bodies that must stay put are kinematic,
 * or the world is stepped at most once, so gravity hardly shifts the numbers.
 */
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace physics_test;

namespace {
// Keeps the order of the query, so the comparisons below check the order as well as the content.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object().name());
    return out;
}
} // namespace

TEST_F(PhysicsTest, OverlapSphereRespectsLayerMaskAndDistance) {
    ground();
    auto& a = box("A", {0.0f, 0.5f, 0.0f});
    auto& b = box("B", {1.5f, 0.5f, 0.0f});
    b.setLayer(3);
    box("Far", {10.0f, 0.5f, 0.0f});
    auto& zone = scene.createObject("Zone");
    zone.addComponent<SphereCollider>().setTrigger(true);
    zone.transform().setPosition({-1.0f, 1.0f, 0.0f});
    (void)a;
    // Before any step: the world builds what it has on demand.
    auto all = names(world().overlapSphere({0.5f, 1.0f, 0.0f}, 1.5f));
    // The hits come in the order the objects were created, and the trigger counts too. Far is left
    // out: its near side is at x 9.5, while the sphere ends at x 2.
    EXPECT_EQ(all, (std::vector<std::string>{"Ground", "A", "B", "Zone"}));
    auto masked = names(world().overlapSphere({0.5f, 1.0f, 0.0f}, 1.5f, layerBit(3)));
    EXPECT_EQ(masked, (std::vector<std::string>{"B"}));
    auto none = world().overlapSphere({0.0f, 20.0f, 0.0f}, 2.0f);
    EXPECT_TRUE(none.empty());
}

TEST_F(PhysicsTest, RaycastFindsNearestAndRaycastAllEveryColliderOnce) {
    ground();
    // A compound of two boxes on the ray, plus two separate boxes, one on another layer.
    auto& compound = scene.createObject("Compound");
    compound.transform().setPosition({5.0f, 0.5f, 0.0f});
    // A kinematic body is not pulled down by gravity, so its parts stay on the line of the ray.
    compound.addComponent<RigidBody>().setKinematic(true);
    for (float x : {0.0f, 2.0f}) {
        auto& part = compound.createChild(x == 0.0f ? "PartA" : "PartB");
        part.transform().setLocalPosition({x, 0.0f, 0.0f});
        part.addComponent<BoxCollider>();
    }
    auto& near = box("Near", {2.0f, 0.5f, 0.0f});
    auto& other = box("OtherLayer", {10.0f, 0.5f, 0.0f});
    other.setLayer(4);
    (void)near;
    step(1);
    const glm::vec3 origin(-5.0f, 0.5f, 0.0f);
    auto hit = world().raycast(origin, {1.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Near");
    // The near face is at 2 - 0.5 = 1.5, which is 6.5 from the origin at -5.
    EXPECT_NEAR(hit->distance, 6.5f, 0.05f);
    EXPECT_NEAR(hit->point.x, 1.5f, 0.05f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);

    // The direction has length 2 here, so callers need not normalise it.
    auto hits = world().raycastAll(origin, {2.0f, 0.0f, 0.0f}, 100.0f);
    std::vector<std::string> order;
    for (auto& h : hits) order.push_back(h.collider->object().name());
    // Both parts belong to one body, yet each collider gets its own hit.
    EXPECT_EQ(order, (std::vector<std::string>{"Near", "PartA", "PartB", "OtherLayer"}));
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    // The second hit is PartA, which has no body itself: the hit leads to the body on its parent.
    EXPECT_EQ(hits[1].rigidbody(), compound.getComponent<RigidBody>());

    // Everything except layer 0. The other boxes were left on the default layer, so just the one
    // moved to layer 4 remains.
    auto masked = world().raycastAll(origin, {1.0f, 0.0f, 0.0f}, 100.0f, kAllLayers & ~layerBit(0));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].collider->object().name(), "OtherLayer");
    // This ray ends at x -2, short of the first face at 1.5.
    EXPECT_FALSE(world().raycast(origin, {1.0f, 0.0f, 0.0f}, 3.0f));  // too short
    EXPECT_FALSE(world().raycast(origin, {0.0f, 0.0f, 0.0f}, 10.0f)); // no direction

    // The sphere query names the compound's child it touches, not the whole body.
    auto touching = names(world().overlapSphere({7.0f, 2.0f, 0.0f}, 1.2f));
    // The top of PartB is 1 below the centre, within the radius of 1.2. PartA ends at x 5.5,
    // already 1.5 away sideways, and the ground is 2 below.
    EXPECT_EQ(touching, (std::vector<std::string>{"PartB"}));
}

TEST_F(PhysicsTest, PolygonAndCapsuleShapesAreWhereTheySay) {
    // A right triangle ramp x + y <= 4 and a capsule lying along x.
    auto& ramp = scene.createObject("Ramp");
    ramp.transform().setPosition({20.0f, 0.0f, 0.0f});
    ramp.addComponent<PolygonCollider>().setPoints({{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}});
    auto& log = scene.createObject("Log");
    log.transform().setPosition({40.0f, 1.0f, 0.0f});
    auto& capsule = log.addComponent<CapsuleCollider>();
    capsule.setDirection(0);
    // The height includes the round caps. The capsule therefore reaches 3 to each side of x 40,
    // and its straight part runs from 38 to 42.
    capsule.setHeight(6.0f);
    capsule.setRadius(1.0f);
    auto hit = world().raycast({21.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Ramp");
    // World x 21 is 1 in the ramp's own space, where the slope is at 4 - 1 = 3. Its normal is (1,
    // 1) scaled to unit length.
    EXPECT_NEAR(hit->point.y, 3.0f, 0.05f);
    EXPECT_NEAR(hit->normal.x, std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(hit->normal.y, std::sqrt(0.5f), 0.01f);
    for (float x : {38.5f, 41.5f}) { // on the straight part
        auto top = world().raycast({x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
        ASSERT_TRUE(top);
        // The centre is at y 1 and the radius is 1, so the top is at 2.
        EXPECT_NEAR(top->point.y, 2.0f, 0.02f) << x;
    }
    EXPECT_FALSE(world().raycast({43.5f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 8.5f)); // past the cap
    const Bounds b = capsule.bounds();
    // Extents are half sizes: half of the height 6 along x, and the radius along y.
    EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
}

// overlapSphereAny must agree with filtering overlapSphere's answer, whatever it skips on the way:
// a compound body whose wanted child is out of reach, a trigger, a masked-out layer, a miss.
TEST_F(PhysicsTest, OverlapSphereAnyAgreesWithFilteringEveryOverlap) {
    ground();
    auto& compound = scene.createObject("Compound");
    compound.transform().setPosition({0.0f, 0.5f, 0.0f});
    compound.addComponent<RigidBody>().setKinematic(true);
    for (float x : {0.0f, 6.0f}) {
        auto& part = compound.createChild(x == 0.0f ? "Near" : "FarPart");
        // The far part spans x 5.5 to 6.5. A sphere of radius 1 around x 0 touches the body
        // through Near but must not count FarPart.
        part.transform().setLocalPosition({x, 0.0f, 0.0f});
        part.addComponent<BoxCollider>();
    }
    auto& layered = box("Layered", {-2.0f, 0.5f, 0.0f});
    layered.setLayer(3);
    auto& zone = scene.createObject("Zone");
    zone.addComponent<SphereCollider>().setTrigger(true);
    zone.transform().setPosition({2.0f, 1.0f, 0.0f});
    step(1);

    struct Case {
        glm::vec3 centre;
        float radius;
        std::string wanted;
        LayerMask mask;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, 1.0f, "FarPart", kAllLayers}, // the compound touches, its far child does not
        {{6.0f, 1.0f, 0.0f}, 1.0f, "FarPart", kAllLayers},
        {{0.0f, 1.0f, 0.0f}, 1.0f, "Near", kAllLayers},
        {{2.0f, 1.0f, 0.0f}, 0.5f, "Zone", kAllLayers},
        {{-2.0f, 1.0f, 0.0f}, 1.0f, "Layered", kAllLayers},
        {{-2.0f, 1.0f, 0.0f}, 1.0f, "Layered", layerBit(0)},
        {{-2.0f, 1.0f, 0.0f}, 1.0f, "Layered", layerBit(3)},
        {{0.0f, 30.0f, 0.0f}, 1.0f, "Ground", kAllLayers},
        {{0.0f, 1.0f, 0.0f}, 0.0f, "Ground", kAllLayers},
    };
    for (const Case& c : cases) {
        // The same predicate filters the full list and is handed to overlapSphereAny, so a
        // difference can come only from the query itself.
        auto is = [&](const Collider& col) { return col.object().name() == c.wanted; };
        const auto all = world().overlapSphere(c.centre, c.radius, c.mask);
        const bool expected =
            std::any_of(all.begin(), all.end(), [&](const Collider* col) { return is(*col); });
        EXPECT_EQ(world().overlapSphereAny(c.centre, c.radius, is, c.mask), expected)
            << c.wanted << " near (" << c.centre.x << ", " << c.centre.y << ") r " << c.radius;
    }
    // The loop shows agreement alone, which two queries that both found nothing would also reach.
    // This call pins down a case that must be true.
    EXPECT_TRUE(world().overlapSphereAny(
        {6.0f, 1.0f, 0.0f}, 1.0f, [](const Collider& col) { return col.object().name() == "FarPart"; }));
}

// A ray that wants one layer passes through bodies of other layers (they are skipped before their
// shapes are tested) and still finds the wanted child of a compound body behind them.
TEST_F(PhysicsTest, RaycastWithAMaskSeesThroughOtherLayersToACompoundsChild) {
    auto& blocker = box("Blocker", {2.0f, 0.5f, 0.0f});
    blocker.setLayer(2);
    auto& compound = scene.createObject("Compound");
    compound.transform().setPosition({5.0f, 0.5f, 0.0f});
    compound.addComponent<RigidBody>().setKinematic(true);
    auto& front = compound.createChild("Front");
    front.addComponent<BoxCollider>();
    // The two children of one body are on different layers, so the body cannot be accepted or
    // rejected as a whole by the layer of one child.
    front.setLayer(2);
    auto& back = compound.createChild("Back");
    back.transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    back.addComponent<BoxCollider>();
    back.setLayer(5);
    step(1);
    const auto hit = world().raycast({-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, layerBit(5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Back");
    // The near face of Back is at 5 + 2 - 0.5 = 6.5, which is 11.5 from the origin at -5. A hit on
    // Blocker would give 6.5 and one on Front 9.5.
    EXPECT_NEAR(hit->distance, 11.5f, 0.05f);
    // No object here is on layer 7, so the ray passes through everything and reports no hit.
    EXPECT_FALSE(world().raycast({-5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100.0f, layerBit(7)));
}
