#pragma once

#include <cstdint>

namespace engine::detail {

// Bumped by every change to what runs: an object moved or re-parented, an object or a component
// switched on or off, a component started. Scenes rebuild their list of running components only
// when the number has moved, instead of walking the tree every step. Creating an object or adding a
// component changes nothing that runs until the component starts, which bumps it then: an effect
// spawned every few steps would otherwise cost a rebuild at once and another at its start.
inline std::uint64_t& structureVersion() {
    static std::uint64_t version = 0;
    return version;
}
inline void structureChanged() { ++structureVersion(); }

} // namespace engine::detail
