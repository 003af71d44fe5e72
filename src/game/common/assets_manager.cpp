/*
 * Looks templates up by path and keeps the outcome of a load, with null standing for one that
 * failed with a ContentError.
 */
#include "game/common/assets_manager.h"

#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"

namespace game {

std::shared_ptr<const engine::Template> AssetsManager::GetAsset(const std::string& path) {
    if (auto it = assetsCache.find(path); it != assetsCache.end()) return it->second;
    std::shared_ptr<const engine::Template> loaded;
    try {
        loaded = engine::Resources::loadTemplate(path);
    } catch (const engine::ContentError& e) {
        engine::Log::error("{}", e.what());
    }
    // Another kind of exception leaves before this line, so nothing is stored and the next request
    // tries again.
    assetsCache.emplace(path, loaded);
    return loaded;
}

} // namespace game
