#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace game {

// The online bonus: coins that come due after five minutes of real time in the application, whatever
// the game's time scale or pause does. It reads the one wall clock, so a test (or --now) moves it with
// everything else; its state lives in memory only, so every launch starts a new interval.
class OnlineBonusController {
public:
    static constexpr std::int64_t rewardDuration = 300;
    static constexpr int firstReward = 1000;

    // The single live instance, created on first use with its first interval starting then.
    static OnlineBonusController& instance();

    OnlineBonusController();

    // Begins a new interval now, with a bonus drawn from 1000 up to (not including) 5000.
    void CreateNewReward();
    std::int64_t GetTimeLeft() const;
    bool canGetReward() const;
    // Pays nextReward into the store and starts the next interval; 0 (and nothing changes) while
    // the interval still runs.
    int collect();

    int nextReward = firstReward;

private:
    std::int64_t lastTimeGetReward = 0;
    std::mt19937 rng_{std::random_device{}()};
};

// Minutes and seconds as two-digit numbers joined by ":" (400 seconds show as 06:40).
std::string formatCountdown(std::int64_t seconds);

} // namespace game
