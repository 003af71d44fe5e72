#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
}

namespace game {

// A catalogue template that is read, parsed and checked the first time something builds it or asks
// whether it builds, not when the catalogue loads: a run that plays one level and one vehicle never
// reads the others. Copies share the one template. Reads as null when the template is missing or
// broken (the loader says why, once).
class LazyPrefab {
public:
    using Loader = std::function<std::shared_ptr<const engine::Template>()>;

    LazyPrefab() = default;
    LazyPrefab(std::nullptr_t) {}
    // One that is made already.
    LazyPrefab(std::shared_ptr<const engine::Template> made);
    LazyPrefab(std::shared_ptr<engine::Template> made)
        : LazyPrefab(std::shared_ptr<const engine::Template>(std::move(made))) {}
    explicit LazyPrefab(Loader load);

    const std::shared_ptr<const engine::Template>& get() const;
    // Whether the template has been made (or found broken) yet.
    bool loaded() const { return !state_ || state_->done; }

    explicit operator bool() const { return get() != nullptr; }
    const engine::Template& operator*() const { return *get(); }
    const engine::Template* operator->() const { return get().get(); }
    operator const std::shared_ptr<const engine::Template>&() const { return get(); }

    friend bool operator==(const LazyPrefab& a, const LazyPrefab& b) { return a.get() == b.get(); }
    friend bool operator==(const LazyPrefab& a, const std::shared_ptr<const engine::Template>& b) {
        return a.get() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const LazyPrefab& p);

private:
    struct State {
        Loader load;
        std::shared_ptr<const engine::Template> made;
        bool done = false;
    };
    std::shared_ptr<State> state_;
};

// One spawnable template of the catalogue with the identity its root component declares.
struct CatalogueEntry {
    int id = -1;
    int price = 0;
    std::string itemName;
    LazyPrefab prefab;
};

// The first entry whose id matches, scanning from the start; null when none does.
const CatalogueEntry* getPrefab(const std::vector<CatalogueEntry>& pool, int id);

} // namespace game
