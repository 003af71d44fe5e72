#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Template;
}

namespace game {

// One spawnable template of the catalogue with the identity its root component declares.
struct CatalogueEntry {
    int id = -1;
    int price = 0;
    std::string itemName;
    std::shared_ptr<const engine::Template> prefab;
};

// The first entry whose id matches, scanning from the start; null when none does.
const CatalogueEntry* getPrefab(const std::vector<CatalogueEntry>& pool, int id);

} // namespace game
