#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace game {

// The doll's fourteen body parts. Templates, pose files, kits, hazards and the camera address a
// part by its name, so every doll has exactly one rigid body of each of these names.
enum class BodyPart {
    Head,
    Hip,
    Spine,
    Chest,
    LeftArm,
    LeftHand,
    RightArm,
    RightHand,
    LeftLeg,
    LeftKnee,
    LeftFoot,
    RightLeg,
    RightKnee,
    RightFoot,
};

struct BodyPartInfo {
    BodyPart part;
    std::string_view name;
    // Head, hip, spine and chest: hits there weigh more, and their first bone break slows time.
    bool vital;
};

inline constexpr std::array<BodyPartInfo, 14> kBodyParts{{
    {BodyPart::Head, "Head", true},
    {BodyPart::Hip, "Hip", true},
    {BodyPart::Spine, "Spine", true},
    {BodyPart::Chest, "Chest", true},
    {BodyPart::LeftArm, "LeftArm", false},
    {BodyPart::LeftHand, "LeftHand", false},
    {BodyPart::RightArm, "RightArm", false},
    {BodyPart::RightHand, "RightHand", false},
    {BodyPart::LeftLeg, "LeftLeg", false},
    {BodyPart::LeftKnee, "LeftKnee", false},
    {BodyPart::LeftFoot, "LeftFoot", false},
    {BodyPart::RightLeg, "RightLeg", false},
    {BodyPart::RightKnee, "RightKnee", false},
    {BodyPart::RightFoot, "RightFoot", false},
}};

constexpr std::string_view bodyPartName(BodyPart part) {
    return kBodyParts[static_cast<std::size_t>(part)].name;
}

// The part of that name, or null for a name that is no body part.
constexpr const BodyPartInfo* findBodyPart(std::string_view name) {
    for (const BodyPartInfo& p : kBodyParts)
        if (p.name == name) return &p;
    return nullptr;
}

constexpr bool isBodyPartName(std::string_view name) { return findBodyPart(name) != nullptr; }

constexpr bool isVitalPartName(std::string_view name) {
    const BodyPartInfo* p = findBodyPart(name);
    return p && p->vital;
}

// The table is indexed by the enum.
static_assert([] {
    for (std::size_t i = 0; i < kBodyParts.size(); ++i)
        if (static_cast<std::size_t>(kBodyParts[i].part) != i) return false;
    return true;
}());

} // namespace game
