#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// Reached only by a cross-cast: not a Component itself.
struct Touchable {
    virtual ~Touchable() = default;
};
struct Both : Other, Touchable {};

// What the queries answered before they kept lists: a walk of every object asking dynamic_cast.
template <typename T> std::vector<T*> walk(const Scene& scene, bool includeInactive) {
    std::vector<T*> out;
    for (const auto& root : scene.roots())
        root->visit([&](const SceneObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (const auto& c : o.components())
                    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
            return true;
        });
    return out;
}

template <typename T> void expectSameAsWalk(const Scene& scene, const std::string& when) {
    for (const bool inactive : {false, true}) {
        const std::vector<T*> want = walk<T>(scene, inactive);
        ASSERT_EQ(scene.findObjectsOfType<T>(inactive), want) << when << " inactive=" << inactive;
        ASSERT_EQ(scene.findObjectOfType<T>(inactive), want.empty() ? nullptr : want.front()) << when;
    }
}

} // namespace

// The scene keeps its lists of each type between changes; any change they miss would hand out a
// destroyed component or leave a new one out. Random edits of every kind, each followed by every
// query compared with a fresh walk; the cross-cast type is first asked for only halfway through,
// when components of it already sit in inactive branches.
TEST(SceneQueries, KeptListsMatchAFreshWalkAfterEveryKindOfChange) {
    Scene scene("a"), other("b");
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Component>> components;
    auto live = [](auto& refs) {
        std::erase_if(refs, [](const auto& r) { return !r.get(); });
        return !refs.empty();
    };
    for (int step = 0; step < 600; ++step) {
        std::string what;
        const int op = static_cast<int>(pick(10));
        if (op <= 1 || !live(objects)) {
            SceneObject* parent = objects.empty() || pick(3) == 0 ? nullptr : objects[pick(objects.size())].get();
            objects.emplace_back(&scene.createObject("o" + std::to_string(step), parent));
            what = "create";
        } else if (op <= 3) {
            SceneObject& o = *objects[pick(objects.size())];
            switch (pick(4)) {
            case 0: components.emplace_back(&o.addComponent<Base>()); break;
            case 1: components.emplace_back(&o.addComponent<Derived>()); break;
            case 2: components.emplace_back(&o.addComponent<Other>()); break;
            default: components.emplace_back(&o.addComponent<Both>()); break;
            }
            what = "add";
        } else if (op == 4 && live(components)) {
            components[pick(components.size())]->destroy();
            what = "destroy component";
        } else if (op == 5) {
            objects[pick(objects.size())]->destroy();
            what = "destroy object";
        } else if (op == 6) {
            SceneObject& o = *objects[pick(objects.size())];
            o.setActive(!o.activeSelf());
            what = "toggle";
        } else if (op == 7) {
            SceneObject& o = *objects[pick(objects.size())];
            SceneObject& to = *objects[pick(objects.size())];
            o.transform().setParent(pick(4) == 0 ? nullptr : &to.transform(), false);
            what = "reparent";
        } else if (op == 8 && pick(4) == 0) {
            // Carried into the other scene and back, as a scene load does.
            SceneObject& o = *objects[pick(objects.size())];
            o.dontDestroyOnLoad();
            scene.moveSurvivorsTo(other);
            expectSameAsWalk<Base>(other, "moved out");
            other.moveSurvivorsTo(scene);
            what = "moved back";
        } else {
            scene.endFrame();
            what = "end of frame";
        }
        what += " at step " + std::to_string(step);
        expectSameAsWalk<Base>(scene, what);
        expectSameAsWalk<Derived>(scene, what);
        expectSameAsWalk<Other>(scene, what);
        expectSameAsWalk<Component>(scene, what);
        if (step >= 300) expectSameAsWalk<Touchable>(scene, what);
        if (live(objects)) {
            const SceneObject& o = *objects[pick(objects.size())];
            std::vector<Base*> want;
            o.visit([&](const SceneObject& x) {
                if (x.activeInHierarchy())
                    for (const auto& c : x.components())
                        if (auto* b = dynamic_cast<Base*>(c.get()); b && !c->destroyRequested()) want.push_back(b);
                return true;
            });
            ASSERT_EQ(o.getComponentsInChildren<Base>(), want) << what;
            ASSERT_EQ(o.getComponentInChildren<Base>(), want.empty() ? nullptr : want.front()) << what;
        }
    }
}
