#pragma once

#include <cstdint>

namespace engine::detail {

// Bumped by every change that can add a component to a scene's list of running components: an
// object created, moved or re-parented, an object or component switched on, a component started.
// Scenes rebuild that list only when the number has moved, instead of walking the tree each step.
inline std::uint64_t& structureVersion() {
    static std::uint64_t version = 0;
    return version;
}
inline void structureChanged() { ++structureVersion(); }

} // namespace engine::detail
