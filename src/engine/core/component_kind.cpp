#include "engine/core/component_kind.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine::detail {
namespace {

// The whole program shares these: a class is the same class in every scene. Like the structure
// version, they belong to the main thread, the only one that touches scenes.
std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>>& kinds() {
    static std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>> all;
    return all;
}
std::deque<QueryType>& queries() {
    static std::deque<QueryType> all;
    return all;
}

} // namespace

ComponentKind& kindOf(const std::type_info& concrete) {
    auto& slot = kinds()[std::type_index(concrete)];
    if (!slot) slot = std::make_unique<ComponentKind>();
    return *slot;
}

std::uint32_t registerQuery(bool (*test)(Component*)) {
    queries().push_back(QueryType{test, 0});
    return static_cast<std::uint32_t>(queries().size() - 1);
}

QueryType& queryType(std::uint32_t id) { return queries()[id]; }

bool learnIsA(ComponentKind& kind, std::uint32_t id, Component& c) {
    if (kind.isA.size() <= id) kind.isA.resize(queries().size(), 0);
    if (kind.isA[id] == 0) {
        const bool yes = queries()[id].test(&c);
        kind.isA[id] = yes ? 1 : -1;
        if (yes) kind.matches.push_back(id);
    }
    return kind.isA[id] > 0;
}

void noteChange(Component& c) {
    // Wherever the component is now, the branches above it may hold one more of its types.
    for (SceneObject* o = &c.object(); o; o = o->parent_) o->noneOfQueryType_ = 0;
    ComponentKind* kind = c.kind();
    if (!kind) return;
    // Query types that came up since this class was last asked must learn about it now, while one of
    // its components is at hand: otherwise their lists could miss it.
    const auto known = static_cast<std::uint32_t>(queries().size());
    for (std::uint32_t id = kind->askedUpTo; id < known; ++id) learnIsA(*kind, id, c);
    kind->askedUpTo = known;
    for (const std::uint32_t id : kind->matches) ++queries()[id].changes;
}

} // namespace engine::detail
