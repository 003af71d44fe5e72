#include "game/content_check.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/lucky_spin.h"
#include "game/rewards/offers.h"

#include "engine/app/app.h"
#include "engine/app/options.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/host_activity.h"
#include "game/game_components.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll_anima.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace game {
namespace {

bool under(const std::string& rel, const char* folder) { return rel.rfind(folder, 0) == 0; }

// Every error the loaders log while the check runs is a problem of the content.
class ErrorCollector {
public:
    explicit ErrorCollector(std::vector<std::string>& out) : out_(out) {
        engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) out_.emplace_back(line);
        });
    }
    ~ErrorCollector() { engine::Log::setSink({}); }
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

private:
    std::vector<std::string>& out_;
};

} // namespace

std::vector<std::string> contentProblems(const std::filesystem::path& dir, int* filesChecked) {
    std::vector<std::string> problems;
    engine::Resources::setRoot(dir);
    engine::Resources::clearCache();
    ErrorCollector collect(problems);

    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(std::filesystem::relative(it->path(), dir).generic_string());
    std::sort(files.begin(), files.end());
    if (filesChecked) *filesChecked = static_cast<int>(files.size());

    engine::Scene stage("content check");
    auto& data = stage.createObject("Persistent").addComponent<GameFlowData>();
    for (const std::string& rel : files) {
        try {
            if (rel == "catalogue.json") {
                data.loadCatalogue(rel);
                data.checkCatalogue();
            } else if (rel == "achievements.json") {
                data.loadAchievements(rel);
            } else if (under(rel, "scenes/")) {
                if (auto p = engine::sceneProblem(std::filesystem::path(rel).stem().string()))
                    problems.push_back(*p);
            } else if (rel == "rewards/lucky_wheel.json") {
                readLuckyWheel(engine::Resources::loadJson(rel));
            } else if (rel == "rewards/offers.json") {
                readOffers(engine::Resources::loadJson(rel));
            } else if (rel == "rewards/daily_rewards.json") {
                readDailyRewards(engine::Resources::loadJson(rel));
            } else if (under(rel, "host/")) {
                if (rel == "host/placements.json") engine::loadPlacements();
            } else if (under(rel, "lang/") || under(rel, "poses/")) {
                // Read below, the way the game reads them: by language and by pose set.
            } else if (auto t = engine::Resources::loadTemplate(rel)) {
                if (auto p = engine::buildProblem(*t)) problems.push_back(*p);
            }
        } catch (const std::exception& e) {
            problems.emplace_back(e.what());
        }
    }
    // A mods folder is checked as the shipped content is: every template builds (a path in it may
    // lead into the shipped content); its pose sets are read with the shipped ones below, and
    // the catalogue above has said which of its entries clash.
    const std::filesystem::path& mods = engine::Resources::modsRoot();
    if (!mods.empty()) {
        std::vector<std::string> modFiles;
        for (auto it = std::filesystem::recursive_directory_iterator(mods, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                modFiles.push_back(std::filesystem::relative(it->path(), mods).generic_string());
        std::sort(modFiles.begin(), modFiles.end());
        if (filesChecked) *filesChecked += static_cast<int>(modFiles.size());
        for (const std::string& rel : modFiles) {
            if (under(rel, "poses/")) continue;
            const std::string path = std::string(engine::Resources::kModsPrefix) + rel;
            try {
                if (!engine::Resources::resolve(path))
                    problems.push_back(path + ": refused: it leads outside the mods folder");
                else if (auto t = engine::Resources::loadTemplate(path))
                    if (auto p = engine::buildProblem(*t)) problems.push_back(*p);
            } catch (const std::exception& e) {
                problems.emplace_back(e.what());
            }
        }
    }
    if (!engine::Resources::exists("catalogue.json"))
        problems.push_back("catalogue.json: /: missing (the game offers nothing without it)");
    // Every pack, each over the English one, as the game loads them at start.
    data.LoadLanguagleFile("en");
    for (std::string& p : DollAnima::poseSetProblems()) problems.push_back(std::move(p));
    stage.clear();

    // A broken file reached along two ways (the catalogue and the file itself) is said once.
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (auto& p : problems)
        if (seen.insert(p).second) unique.push_back(std::move(p));
    return unique;
}

int runContentCheck(const std::string& dirArg) {
    const std::filesystem::path dir = std::filesystem::path(dirArg.empty() ? CRASHDOLL_CONTENT_DIR : dirArg);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "crashdoll: --check-content: \"%s\" is not a folder\n", dir.string().c_str());
        return engine::kUsageError;
    }
    // Headless: no window and no sound, whatever the machine has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine::Resources::setRoot(dir);
    // What the start-up itself logs about the folder is found again, and reported, by the check.
    engine::Log::setSink([](engine::LogLevel, std::string_view) {});
    engine::AppOptions options;
    options.headless = true;
    engine::App app(options);
    registerGameComponents();
    int files = 0;
    const std::vector<std::string> problems = contentProblems(dir, &files);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (problems.empty()) {
        std::fprintf(stderr, "content check: %d files in %s%s%s, no problem\n", files, dir.string().c_str(),
                     engine::Resources::modsRoot().empty() ? "" : " and ",
                     engine::Resources::modsRoot().string().c_str());
        return 0;
    }
    std::fprintf(stderr, "content check: %zu problem%s in %s%s%s\n", problems.size(),
                 problems.size() == 1 ? "" : "s", dir.string().c_str(),
                 engine::Resources::modsRoot().empty() ? "" : " and ",
                 engine::Resources::modsRoot().string().c_str());
    return 1;
}

} // namespace game
