#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"

namespace game {

// The one way a scene component is the single instance of its kind. The first copy to wake claims
// `instance`; a copy that wakes while a different one is registered destroys its own scene object,
// so the first one wins. The holder lets go in its onDestroy (and the handle reads empty once its
// object is gone anyway), so a scene load, a second game in one process and every test start clean.
//
//   class GameTimeManager : public engine::Component, public SingleInstance<GameTimeManager> {
//       void awake() override { if (!claimInstance()) return; ... }
//       void onDestroy() override { releaseInstance(); }
//   };
//
// Kinds that are asked for before their object has woken read through `lookup()`, which searches
// the loaded scene when nothing is registered yet.
template <typename T> class SingleInstance {
public:
    // The registered one; empty when none is.
    static inline engine::Ref<T> instance;

    // The registered one; when none is, the first one found among the loaded scene's objects
    // (inactive ones too), which is then registered. Null when there is none.
    static T* lookup() {
        if (instance) return instance.get();
        if (auto* scenes = engine::SceneManager::active())
            if (T* found = scenes->current().template findObjectOfType<T>(true)) instance = found;
        return instance.get();
    }

protected:
    // Call first thing in awake. False when a different one is registered: this copy's scene object
    // is then destroyed and the caller stops.
    bool claimInstance() {
        T& self = static_cast<T&>(*this);
        if (instance && instance.get() != &self) {
            self.object().destroy();
            return false;
        }
        instance = &self;
        return true;
    }

    // Call in onDestroy; clears the registration unless a different, live one holds it (a handle
    // to an object being torn down already reads empty).
    void releaseInstance() {
        if (!instance || instance.get() == static_cast<T*>(this)) instance.reset();
    }
};

} // namespace game
