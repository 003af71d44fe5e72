#pragma once

#include <cstdint>

namespace engine::detail {

// Bumped by every change to what runs: an object created, moved or re-parented, an object or a
// component switched on or off, a component started. Scenes rebuild their list of running
// components only when the number has moved, instead of walking the tree every step.
inline std::uint64_t& structureVersion() {
    static std::uint64_t version = 0;
    return version;
}
inline void structureChanged() { ++structureVersion(); }

} // namespace engine::detail
