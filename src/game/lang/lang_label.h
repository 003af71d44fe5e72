#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// A label beyond the fixed ones of the two switchers that shows one key of the selected language
// pack, set when its screen first becomes active.
class LangLabel : public engine::Component {
public:
    std::string key;
    std::string suffix;

    void start() override;
};

} // namespace game
