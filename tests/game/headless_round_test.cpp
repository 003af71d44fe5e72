#include "game/common/game_settings.h"
#include "game/headless_round_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

nlohmann::json ride(int level, int vehicle, float power) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 1;
    o.level = level;
    o.vehicle = vehicle;
    o.power = power;
    return roundtest::playHeadless(o);
}

// Every vehicle that drives carries its rider: on the first level at half power the doll holds on
// and rides for at least a second before anything throws it off.
TEST(HeadlessRoundTest, EveryDrivenVehicleCarriesItsRiderForASecond) {
    struct Case {
        int vehicle;
        const char* name;
    } cases[] = {{0, "bicycle"},    {2, "sport bike"}, {4, "fashion car"}, {5, "armoured car"},
                 {7, "school bus"}, {8, "motorbike"},  {9, "old car"}};
    for (const Case& c : cases) {
        const nlohmann::json r = ride(0, c.vehicle, 0.5f);
        ASSERT_TRUE(r.contains("dollStateSeconds")) << c.name;
        EXPECT_GE(r["dollStateSeconds"]["ON_VEHICLE"].get<double>(), 1.0) << c.name << ": " << r.dump();
        // And the ride gets somewhere: a vehicle that stalls on a ramp's lip ends the round with nothing.
        EXPECT_GT(r["score"]["total"].get<int>(), 0) << c.name << ": " << r.dump();
    }
}

// Letting go at speed throws the rider up and off: it is away from every part of the vehicle
// within a second of the eject. Nothing of the vehicle that the doll meets lies above a leg in the
// riding pose, so no thigh or shin hooks under a seat and pins the rider (on the bikes it used to
// hold the doll to the end of the round). The table is every driven vehicle with the dolls whose
// jump carries them past the five units at which a rider still counts as on the vehicle; the
// heavier stuntman and robot rise about that much in all, so whether they get clear in a second
// depends on where the eject falls (a vehicle climbing a ramp rises with them).
TEST(HeadlessRoundTest, ARiderEjectedAtSpeedIsClearOfTheVehicleWithinASecond) {
    struct Case {
        int vehicle;
        const char* name;
    } vehicles[] = {{0, "bicycle"},    {2, "sport bike"}, {4, "fashion car"}, {5, "armoured car"},
                    {7, "school bus"}, {8, "motorbike"},  {9, "old car"}};
    for (const Case& c : vehicles)
        for (int doll : {0, 2}) {
            game::GameOptions o;
            o.app.headless = true;
            o.app.seed = 1;
            o.vehicle = c.vehicle;
            o.doll = doll;
            o.power = 1.0f;
            o.ejectAt = {2.0f};
            const nlohmann::json r = roundtest::playHeadless(o);
            EXPECT_LT(r["dollStateSeconds"]["ON_VEHICLE"].get<double>(), 3.0)
                << c.name << ", doll " << doll << ": " << r.dump();
        }
}

// What the report says of the ride: time in each state adds up to the round, and the turn and the
// spin are measured, never negative, with the spin within the body's cap.
TEST(HeadlessRoundTest, TheReportAccountsForTheRoundsStatesTurnAndSpin) {
    const nlohmann::json r = ride(0, -1, 1.0f);
    double total = 0.0;
    for (const char* s : {"ON_VEHICLE", "GROUND_DEFEND", "FLY_UP", "FLY_DOWN", "RELAX"}) {
        ASSERT_TRUE(r["dollStateSeconds"].contains(s)) << s;
        EXPECT_GE(r["dollStateSeconds"][s].get<double>(), 0.0) << s;
        total += r["dollStateSeconds"][s].get<double>();
    }
    EXPECT_NEAR(total, r["gameSeconds"].get<double>(), 0.05);
    EXPECT_EQ(r["dollStateSeconds"]["ON_VEHICLE"].get<double>(), 0.0) << "no vehicle, no ride";
    EXPECT_GT(r["hipTurns"].get<double>(), 0.0);
    EXPECT_GT(r["maxHipSpin"].get<double>(), 0.0);
    EXPECT_LE(r["maxHipSpin"].get<double>(), 7.0 + 1e-3);
}

} // namespace

namespace {

// The round of `crashdoll --headless` with the gore option as given.
std::string roundWithGore(bool gore) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 7;
    o.level = 2;
    o.vehicle = 3;
    o.power = 1.0f;
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    game::GameSettings::set(game::GameSettings::Toggle::Gore, gore);
    std::string error;
    auto result = game::playHeadlessRound(app, o, error);
    EXPECT_TRUE(result) << error;
    return result ? result->json.dump() : std::string();
}

TEST(HeadlessRoundTest, GoreOffLeavesTheRoundsResultTheSameToTheByte) {
    const std::string with = roundWithGore(true);
    const std::string without = roundWithGore(false);
    ASSERT_FALSE(with.empty());
    const nlohmann::json r = nlohmann::json::parse(with);
    EXPECT_GT(r["score"]["damage"].get<long long>(), 0) << "the doll bled in this round";
    EXPECT_FALSE(r["tornParts"].empty()) << "and lost parts";
    EXPECT_EQ(without, with);
}

} // namespace
