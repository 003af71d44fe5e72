#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

namespace detail {

// What the type queries (getComponent<T>, findObjectsOfType<T>) have learnt about one concrete
// component class. dynamic_cast answers "is this a T?" by walking the class tree and comparing type
// names; a query over a whole scene asks it a few thousand times, and the answer never changes for
// a class, so it is asked once per class and query type.
struct ComponentKind {
    std::vector<signed char> isA;       // by query id: 0 not asked yet, 1 yes, -1 no
    std::vector<std::uint32_t> matches; // the query ids answered yes
    std::uint32_t askedUpTo = 0;        // every query id below this one has its answer here
};

// One type T that components are looked up by.
struct QueryType {
    bool (*test)(Component*) = nullptr;
    // Moves whenever a component that is a T joins or leaves, moves in the tree, or its object turns
    // on or off: the scenes keep their lists of every T while it stands still.
    std::uint64_t changes = 0;
};

ComponentKind& kindOf(const std::type_info& concrete);
std::uint32_t registerQuery(bool (*test)(Component*));
QueryType& queryType(std::uint32_t id);
// The slow path of isA: asks dynamic_cast, through the query's test, and remembers the answer.
bool learnIsA(ComponentKind& kind, std::uint32_t id, Component& c);
// `c` joined, is leaving, moved or was switched on or off in the hierarchy.
void noteChange(Component& c);

template <typename T> bool testIsA(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
template <typename T> std::uint32_t queryId() {
    static const std::uint32_t id = registerQuery(&testIsA<T>);
    return id;
}

inline bool isA(ComponentKind& kind, std::uint32_t id, Component& c) {
    const signed char known = id < kind.isA.size() ? kind.isA[id] : 0;
    return known != 0 ? known > 0 : learnIsA(kind, id, c);
}

} // namespace detail
} // namespace engine
