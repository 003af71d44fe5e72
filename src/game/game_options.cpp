/*
 * Turns argv into GameOptions in three stages: declare the options, let the library parse them,
 * then check and convert what it cannot judge alone. Most options write straight into the struct,
 * while screenshot times, props, the clock and the share code pass through local texts first. The
 * first failed check prints one line and returns the usage error, leaving the struct partly
 * filled, so it is fit for use only when no exit code comes back. A share code is decoded late and
 * overwrites the round's fields, and the power range is tested after that.
 */
#include "game/game_options.h"

#include "engine/render/animation_writer.h"
#include "engine/time/wall_clock.h"
#include "game/replay/replay_code.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace game {
namespace {

// A text as it goes into a one-line message: long junk is cut.
std::string shown(const std::string& text) { return text.size() > 24 ? text.substr(0, 24) + "..." : text; }

// A time in seconds, written whole: "1.5" but not "1.5s", "" or "nan".
bool parseSeconds(const std::string& text, float& out) {
    // strtof converts nothing in an empty text and leaves end at its start, which is also its end
    // here, so without this line "" would pass as 0.
    if (text.empty()) return false;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // Each test catches its own kind: "1.5s" leaves end at the s, "1e50" is too large for a float
    // and sets ERANGE, and "nan" is read whole but is not finite. A negative time passes, and out
    // is untouched on failure.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Times that never come (NaN compares false with every clock, infinity is never reached) would
// hold up every later time of their list, so they are refused with the option that gave them.
bool finiteTimes(const std::vector<float>& times, const char* option) {
    // Stops at the first bad time, so one line is printed however many there are. An empty list
    // passes.
    for (float t : times)
        if (!std::isfinite(t)) {
            std::fprintf(stderr, "crashdoll: %s needs a time in seconds, not %g\n", option,
                         static_cast<double>(t));
            return false;
        }
    return true;
}

// "SLOT:ID", two whole numbers, the slot not negative.
bool parseSlotProp(const std::string& text, std::pair<int, int>& out) {
    // Splits at the first colon: "0:4" gives slot 0 and prop 4, while "0:4:1" leaves "4:1" for the
    // second half, which fails the digit test.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    auto whole = [](const std::string& part, int& value) {
        // Nine characters, the sign included, reach 999999999 at most, which fits an int, so atoi
        // below cannot overflow.
        if (part.empty() || part.size() > 9) return false;
        std::size_t start = part[0] == '-' ? 1 : 0;
        // A lone "-" has no digits; the loop would find nothing wrong with it and atoi would make
        // it 0.
        if (start == part.size()) return false;
        for (std::size_t i = start; i < part.size(); ++i)
            if (part[i] < '0' || part[i] > '9') return false;
        value = std::atoi(part.c_str());
        return true;
    };
    // The order matters: out.first is tested only after it has been written. "-1:4" is refused for
    // its slot, but "0:-1" passes, as the id may be negative here. A failure can leave out half
    // written, so the caller must drop it.
    return whole(text.substr(0, colon), out.first) && out.first >= 0 &&
           whole(text.substr(colon + 1), out.second);
}

} // namespace

// The values already in o are the defaults, since an option that is not given leaves its field
// alone. The parser holds references to those fields and to the local texts below, so they have to
// outlive the parse call.
std::optional<int> parseGameOptions(int argc, char** argv, GameOptions& o) {
    CLI::App cli{"Crashdoll: set up the ride, launch the doll, watch it crash."};
    // Has to run before the lookups of --seed further down: that option is not declared in this
    // function, and get_option throws for a name it does not know.
    engine::addEngineOptions(cli, o.app);
    // The pointer is kept because the value cannot tell "--level 0" from no --level at all;
    // count() can.
    auto* level =
        cli.add_option("--level", o.level, "Level to play (its level id); a window then skips the menu");
    // The parser refuses names outside the list, so after parsing o.menu is either one of these
    // panels or still empty.
    cli.add_option("--menu", o.menu,
                   "Start in the menu with this panel open: main, levels, shop, achievements, daily, spin, "
                   "offers or settings; with "
                   "--headless print the player's state as JSON (and save the panel with --frames N "
                   "--screenshot FILE)")
        ->type_name("PANEL")
        ->check(
            CLI::IsMember({"main", "levels", "shop", "achievements", "daily", "spin", "offers", "settings"}));
    cli.add_option("--doll", o.doll, "Doll to play (catalogue id)");
    cli.add_option("--vehicle", o.vehicle, "Vehicle to ride (catalogue id, -1 for none)");
    cli.add_option("--kit", o.kit, "Kit to attach (catalogue id, -1 for none)");
    cli.add_option("--power", o.power, "Headless: launch power, 0..1");
    cli.add_option("--autolaunch", o.autolaunch, "Window: hold the launch for HOLD game seconds, then let go")
        ->type_name("HOLD");
    cli.add_option("--eject-at", o.ejectAt, "Headless: eject T game seconds after the launch")->take_all();
    cli.add_option("--usekit-at", o.useKitAt, "Headless: use the kit T game seconds after the launch")
        ->take_all();
    // Kept as text until after the parse, when parseSlotProp splits each entry into its pair.
    std::vector<std::string> props;
    cli.add_option("--prop", props,
                   "SLOT:ID: put the prop of catalogue id ID on the level's slot SLOT (0-based, in the "
                   "level file's order) before the launch (repeatable)")
        ->type_name("SLOT:ID")
        ->take_all();
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG");
    // A flat list of alternating times and files: "--screenshot-at 1 a.png --screenshot-at 2
    // b.png" gives "1", "a.png", "2", "b.png". Each use takes exactly two arguments, so it cannot
    // swallow what follows.
    std::vector<std::string> at;
    cli.add_option("--screenshot-at", at,
                   "T FILE: save the frame T game seconds after the launch (repeatable)")
        ->expected(2)
        ->take_all()
        ->allow_extra_args(false);
    cli.add_flag("--no-launch", o.noLaunch,
                 "Spawn and pose the doll on its vehicle, close up, and never launch");
    engine::requireWholeNumber(
        *cli.add_option("--pose", o.pose,
                        "The pose: with --no-launch the index in the vehicle's pose set; otherwise \"next "
                        "pose\" N times before the launch (wrapping in the set)"));
    cli.add_flag("--gallery", o.gallery, "Show every widget, sprite and sample text, for review");
    cli.add_flag("--render-test", o.renderTest, "Show every shape kind and a particle burst, for review");
    cli.add_flag("--spin", o.spin,
                 "With --headless --menu spin: spin the lucky wheel once with a stored spin and print "
                 "the prize");
    cli.add_option("--buy-offer", o.buyOffer,
                   "With --headless --menu offers: buy this offer pack (starter, holiday) through the host's "
                   "purchase step, the flag standing for the player's yes; nothing is charged")
        ->type_name("ID");
    cli.add_flag("--unlock-all", o.unlockAll, "Own every doll, vehicle, kit, prop and level for this run");
    // The folder may be left out, so an empty text does not show whether the check was asked for;
    // the count of this option does.
    auto* check =
        cli.add_option("--check-content", o.checkContentDir,
                       "Check every file of a content folder (default: the shipped one); problems on "
                       "stderr, exit 1 on any")
            ->expected(0, 1)
            ->type_name("[DIR]");
    cli.add_flag("--content-reference", o.contentReference,
                 "Print the reference of every component's fields (docs/content.md)");
    cli.add_option("--dump-sounds", o.dumpSounds,
                   "Write every sound as the game plays it at its default volume, one WAV each, into DIR")
        ->type_name("DIR");
    std::string now;
    cli.add_option("--now", now,
                   "Start the clock of dates and real time at this local time (it runs on from there)")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    cli.add_flag("--collect-daily", o.collectDaily,
                 "With --headless --menu: press the daily panel's collect button and print what it paid");
    cli.add_option("--mods", o.mods,
                   "Player content folder laid out like content/ (default for a window: "
                   "$XDG_DATA_HOME/crashdoll/mods; a headless run loads mods only with this option)")
        ->type_name("DIR");
    cli.add_flag("--batch", o.batch,
                 "Crash lab: play every round of the grid on worker processes; a table on "
                 "stderr, the report to --report FILE (or stdout)");
    // Each list with an example of its own kind.
    const struct {
        const char* name;
        std::string* value;
        const char* what;
    } lists[] = {
        {"--levels", &o.levels, "levels of the grid: ids such as 0-18, 0,3,7 or all"},
        {"--vehicles", &o.vehicles, "vehicles of the grid: ids such as -1,0,9 or -1,all (-1: on foot)"},
        {"--dolls", &o.dolls, "dolls of the grid: ids such as 0-3 or all"},
        {"--kits", &o.kits, "kits of the grid: ids such as -1,0 or all (-1: no kit)"},
        {"--powers", &o.powers, "launch powers of the grid, 0 to 1, such as 0.3,0.6,1"},
        {"--seeds", &o.seeds, "seeds of the grid, such as 1-3 or 0,7,9"}};
    // Collects the options that are refused without --batch. A new batch option has to be pushed
    // here too, or it would be accepted and ignored in other runs.
    std::vector<CLI::Option*> batchOnly;
    for (const auto& l : lists)
        batchOnly.push_back(cli.add_option(l.name, *l.value, std::string("With --batch: the ") + l.what)
                                ->type_name("LIST")
                                ->default_str(*l.value));
    batchOnly.push_back(
        cli.add_option("--jobs", o.jobs, "With --batch: worker processes at once (default: every core)"));
    // back() is --jobs only while this line directly follows its push.
    engine::requireWholeNumber(*batchOnly.back());
    batchOnly.push_back(cli.add_option("--shard", o.shard,
                                       "With --batch: play only the K-th of N disjoint slices of the grid")
                            ->type_name("K/N"));
    batchOnly.push_back(
        cli.add_option("--round-timeout", o.roundTimeout,
                       "With --batch: real seconds after which a round that gave no result is "
                       "stopped and counted as failed")
            ->type_name("SECONDS"));
    auto* merge = cli.add_option("--merge", o.merge,
                                 "Join the reports of a grid's slices into the report of the whole grid "
                                 "(written to --report FILE, or stdout)")
                      ->type_name("FILE")
                      ->take_all();
    auto* report =
        cli.add_option("--report", o.report, "With --batch or --merge: write the report (JSON) here")
            ->type_name("FILE");
    // The code stays text during the parse, because decoding it fills many fields at once and can
    // fail with a message of its own.
    std::string replayCode;
    // The loop below finds the clashing options by name, so every one of them must be declared by
    // then.
    auto* replay = cli.add_option("--replay", replayCode,
                                  "Play the round of a share code again (headless: print the same JSON)")
                       ->type_name("CODE");
    cli.add_option(
           "--clip", o.clip,
           "Headless: save the round's replay as an animated picture (FILE.gif or FILE.webp) and a PNG "
           "photo beside it")
        ->type_name("FILE");
    // The code is the whole round: nothing else may set part of it.
    for (const char* name :
         {"--level", "--doll", "--vehicle", "--kit", "--power", "--autolaunch", "--eject-at", "--usekit-at",
          "--prop", "--pose", "--no-launch", "--menu", "--seed"})
        replay->excludes(cli.get_option(name));
    engine::refuseEmptyValues(cli);
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one; otherwise --help would be reported as an
        // error. cli.exit prints the text and gives the exit code.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "crashdoll: %s (see --help)\n", e.what());
        return engine::kUsageError;
    }
    // With an odd count a time would lose its file, and the pairing loop further down would drop
    // the last entry without a word.
    if (at.size() % 2 != 0) {
        std::fprintf(stderr, "crashdoll: --screenshot-at needs a time and a file, as in --screenshot-at 1.5 "
                             "shot.png\n");
        return engine::kUsageError;
    }
    if (!now.empty()) {
        // An empty result means the text was refused. Without the option o.now stays empty as
        // well, but then this block is skipped.
        o.now = engine::WallClock::parseLocal(now);
        if (!o.now) {
            std::fprintf(stderr,
                         "crashdoll: --now needs a local time as in 2025-01-09T08:30:00, not \"%s\"\n",
                         shown(now).c_str());
            return engine::kUsageError;
        }
    }
    // Any panel will do, not just the daily one: "--menu main" satisfies this too.
    if (o.collectDaily && o.menu.empty()) {
        std::fprintf(stderr, "crashdoll: --collect-daily needs --headless --menu PANEL\n");
        return engine::kUsageError;
    }
    // Goes by count, not by value, so "--powers 1" is refused without --batch although 1 is the
    // default.
    if (!o.batch)
        for (CLI::Option* opt : batchOnly)
            if (opt->count() > 0) {
                std::fprintf(stderr, "crashdoll: %s needs --batch\n", opt->get_name().c_str());
                return engine::kUsageError;
            }
    if (report->count() > 0 && !o.batch && merge->count() == 0) {
        std::fprintf(stderr, "crashdoll: --report needs --batch or --merge\n");
        return engine::kUsageError;
    }
    // One run plays a grid and the other joins finished reports, and both would write to the same
    // --report file.
    if (o.batch && merge->count() > 0) {
        std::fprintf(stderr, "crashdoll: --batch and --merge do not go together\n");
        return engine::kUsageError;
    }
    if (!o.mods.empty()) {
        // With an error code the filesystem call reports a failure as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(o.mods, ec)) {
            std::fprintf(stderr, "crashdoll: --mods: \"%s\" is not a folder\n", shown(o.mods).c_str());
            return engine::kUsageError;
        }
        // An absolute path keeps its meaning if the working folder changes later. Normalizing
        // works on the text alone: "/srv/mods/../extra" becomes "/srv/extra" without looking at
        // the disk.
        o.mods = std::filesystem::absolute(o.mods, ec).lexically_normal().string();
    }
    o.checkContent = check->count() > 0;
    // Taken from the counts, so a level or seed equal to its default still counts as chosen. This
    // must stay above the replay block, which sets both flags by itself.
    o.levelChosen = level->count() > 0;
    o.seedChosen = cli.get_option("--seed")->count() > 0;
    // Steps over the flat list two at a time: "1.5" and "shot.png" become one entry (1.5,
    // "shot.png"), and the order given is kept.
    for (std::size_t i = 0; i + 1 < at.size(); i += 2) {
        float t = 0.0f;
        if (!parseSeconds(at[i], t)) {
            std::fprintf(stderr, "crashdoll: --screenshot-at needs a time in seconds, not \"%s\"\n",
                         shown(at[i]).c_str());
            return engine::kUsageError;
        }
        o.screenshotsAt.emplace_back(t, at[i + 1]);
    }
    // Only the form is checked here, not whether the slot or the prop exists. Two props for the
    // same slot both go into the list, in the order given.
    for (const std::string& p : props) {
        std::pair<int, int> slotProp;
        if (!parseSlotProp(p, slotProp)) {
            std::fprintf(stderr,
                         "crashdoll: --prop needs a slot and a prop id, as in --prop 0:4, not \"%s\"\n",
                         shown(p).c_str());
            return engine::kUsageError;
        }
        o.props.push_back(slotProp);
    }
    // Also refuses a run without --menu, where the panel name is empty.
    if (!o.buyOffer.empty() && o.menu != "offers") {
        std::fprintf(stderr, "crashdoll: --buy-offer needs --headless --menu offers\n");
        return engine::kUsageError;
    }
    if (o.spin && o.menu != "spin") {
        std::fprintf(stderr, "crashdoll: --spin needs --menu spin\n");
        return engine::kUsageError;
    }
    if (!finiteTimes(o.ejectAt, "--eject-at") || !finiteTimes(o.useKitAt, "--usekit-at"))
        return engine::kUsageError;
    // Both together must fit in a share code.
    constexpr std::size_t kMaxTimes = ReplayLimits::kMaxInputs / 4;
    // Each list may fill a quarter of the replay's input limit, so the two together take at most
    // half of it. With a limit of 1000 that would be 250 times each.
    if (o.ejectAt.size() > kMaxTimes || o.useKitAt.size() > kMaxTimes) {
        std::fprintf(stderr, "crashdoll: at most %zu times each for --eject-at and --usekit-at\n", kMaxTimes);
        return engine::kUsageError;
    }
    // Tested before anything runs, so a file name with the wrong ending is reported at once and
    // not after a whole round.
    if (!o.clip.empty() && !engine::animationFormatFor(o.clip)) {
        std::fprintf(stderr, "crashdoll: --clip needs a file name ending in .gif or .webp, not \"%s\"\n",
                     shown(o.clip).c_str());
        return engine::kUsageError;
    }
    // The parser has already refused the options that would clash, so the fields overwritten below
    // hold no choice of the player's. When decoding fails, the decoder's own text becomes the
    // message.
    if (replay->count() > 0) {
        std::string error;
        const auto record = decodeReplay(replayCode, replayBuildId(), error);
        if (!record) {
            std::fprintf(stderr, "crashdoll: %s\n", error.c_str());
            return engine::kUsageError;
        }
        o.replay = true;
        // Neither --level nor --seed can be given with a code, so their counts are zero and both
        // flags are set by hand; otherwise the round would look as if nobody had chosen it.
        o.levelChosen = o.seedChosen = true;
        o.app.seed = record->seed;
        o.level = record->level;
        o.doll = record->doll;
        o.vehicle = record->vehicle;
        o.kit = record->kit;
        o.pose = record->pose;
        o.power = record->power;
        o.props = record->props;
        // The recorded inputs go into their own list; ejectAt and useKitAt are left as they were.
        o.replayInputs = record->inputs;
    }
    // Written as "not inside the range" because NaN fails both comparisons and is refused this
    // way; testing for below 0 or above 1 would let it through. A power from a share code passes
    // the same test.
    if (!(o.power >= 0.0f && o.power <= 1.0f)) {
        std::fprintf(stderr, "crashdoll: --power must be between 0 and 1, not %g\n",
                     static_cast<double>(o.power));
        return engine::kUsageError;
    }
    // Exactly -1 is the default that means never, so it passes even when typed. Other negatives
    // such as -0.5, values above 60 and NaN are refused.
    if (o.autolaunch != -1.0f && !(o.autolaunch >= 0.0f && o.autolaunch <= 60.0f)) {
        std::fprintf(stderr, "crashdoll: --autolaunch must be between 0 and 60 seconds, not %g\n",
                     static_cast<double>(o.autolaunch));
        return engine::kUsageError;
    }
    // No exit code: every check has passed and the program should run with what o now holds.
    return std::nullopt;
}

} // namespace game
