/*
 * Adds points to the round's total and to one category, then reports the new total to listeners.
 * Points are dropped unless the live check says the round is running.
 */
#include "game/round/core/score.h"

#include <algorithm>

namespace game {

std::int64_t& Score::field(SCORE_TYPE type) {
    switch (type) {
    case SCORE_TYPE::DAMAGE: return damageScore;
    case SCORE_TYPE::AIR: return airScore;
    case SCORE_TYPE::FLIP: return flipScore;
    case SCORE_TYPE::BONEBREAK: return boneBreakScore;
    case SCORE_TYPE::VEHICLE: return vehicleScore;
    case SCORE_TYPE::DISMEMBER: return dismemberScore;
    }
    // A value outside the enum is booked as damage.
    return damageScore;
}

// The cast lets the const getter share field's switch; nothing is written through it.
std::int64_t Score::category(SCORE_TYPE type) const { return const_cast<Score*>(this)->field(type); }

void Score::addScore(std::int64_t amount, SCORE_TYPE type) {
    // A score without a live check counts nothing.
    if (!live_ || !live_()) return;
    // Both sides stay within kMaxPoints, so the sums cannot overflow before they are clamped.
    const std::int64_t step = std::clamp(amount, -2 * kMaxPoints, 2 * kMaxPoints);
    // Total and category saturate separately: 2147483000 plus 1000 stops at 2147483647, after
    // which the categories may add up to more than the total.
    totalScore = std::clamp(totalScore + step, -kMaxPoints, kMaxPoints);
    std::int64_t& category = field(type);
    category = std::clamp(category + step, -kMaxPoints, kMaxPoints);
    OnScoreChange.raise(totalScore);
}

void Score::reset() {
    totalScore = damageScore = airScore = flipScore = boneBreakScore = vehicleScore = dismemberScore = 0;
    OnScoreChange.raise(0);
}

} // namespace game
