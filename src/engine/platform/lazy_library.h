#pragma once

// The libraries the program loads at their first call rather than at start (see
// cmake/lazy_libraries.cmake, which writes the table below).

namespace engine {

struct LazyLibrary {
    const char* soname;
    const char* const* names; // the functions, in the order of `table`
    void** table;             // where each function's jump goes: first the resolver, then the function
    unsigned count;
};

extern const LazyLibrary kLazyLibraries[];
extern const unsigned kLazyLibraryCount;

} // namespace engine
