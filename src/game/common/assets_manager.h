#pragma once

#include "game/common/singleton.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class Template;
}

namespace game {

// The cache of loaded resources by path. A miss is remembered too, so a missing resource is looked
// for on disk once only. Entries live as long as the program.
class AssetsManager : public Singleton<AssetsManager> {
public:
    // The resource at `path`, loaded on first request; nothing when there is none (or it is broken,
    // which is logged once).
    std::shared_ptr<const engine::Template> GetAsset(const std::string& path);

private:
    friend class Singleton<AssetsManager>;
    AssetsManager() = default;

    std::map<std::string, std::shared_ptr<const engine::Template>> assetsCache;
};

} // namespace game
