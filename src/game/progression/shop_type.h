#pragma once

namespace game {

// The item categories. The names are also the category words of item tokens ("VEHICLE6").
enum class SHOP_TYPE : int { DOLL = 0, VEHICLE = 1, KIT = 2, PROP = 3, COIN = 4, LEVEL = 5 };

inline const char* shopTypeName(SHOP_TYPE t) {
    switch (t) {
    case SHOP_TYPE::DOLL: return "DOLL";
    case SHOP_TYPE::VEHICLE: return "VEHICLE";
    case SHOP_TYPE::KIT: return "KIT";
    case SHOP_TYPE::PROP: return "PROP";
    case SHOP_TYPE::COIN: return "COIN";
    case SHOP_TYPE::LEVEL: return "LEVEL";
    }
    return "";
}

// The prefix of an item's picture in the sprite atlas ("vehicle" + id); other kinds have none.
inline const char* picturePrefix(SHOP_TYPE t) {
    switch (t) {
    case SHOP_TYPE::DOLL: return "doll";
    case SHOP_TYPE::VEHICLE: return "vehicle";
    case SHOP_TYPE::KIT: return "kit";
    case SHOP_TYPE::PROP: return "prop";
    default: return "";
    }
}

} // namespace game
