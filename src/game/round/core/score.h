#pragma once

#include "engine/core/event.h"

#include <cstdint>
#include <functional>

namespace game {

enum class SCORE_TYPE : int { DAMAGE = 0, AIR = 1, FLIP = 2, BONEBREAK = 3, VEHICLE = 4, DISMEMBER = 5 };

inline const char* scoreTypeName(SCORE_TYPE t) {
    switch (t) {
    case SCORE_TYPE::DAMAGE: return "damage";
    case SCORE_TYPE::AIR: return "air";
    case SCORE_TYPE::FLIP: return "flip";
    case SCORE_TYPE::BONEBREAK: return "bonebreak";
    case SCORE_TYPE::VEHICLE: return "vehicle";
    case SCORE_TYPE::DISMEMBER: return "dismember";
    }
    return "?";
}

// The points of one round, in total and per category. Points count only while the round is
// simulating; what is reported before the launch, after the end or during a pause is dropped.
class Score {
public:
    // Whether points count now; the round controller answers "is the state SIMULATING".
    explicit Score(std::function<bool()> live) : live_(std::move(live)) {}

    engine::Event<std::int64_t> OnScoreChange;

    // The most any category or the total holds, either way: best scores are stored and read back
    // as 32-bit integers, so a freak round saturates here instead of wrapping around there.
    static constexpr std::int64_t kMaxPoints = 2147483647;

    std::int64_t totalScore = 0;
    std::int64_t damageScore = 0;
    std::int64_t airScore = 0;
    std::int64_t flipScore = 0;
    std::int64_t boneBreakScore = 0;
    std::int64_t vehicleScore = 0;
    std::int64_t dismemberScore = 0;

    void addScore(std::int64_t amount, SCORE_TYPE type);
    void reset();
    std::int64_t category(SCORE_TYPE type) const;

private:
    std::int64_t& field(SCORE_TYPE type);
    std::function<bool()> live_;
};

} // namespace game
