/*
 * Passes the game's requests by method name to the one installed host and keeps the host's
 * failures away from the caller. The placement table decides how the desktop host treats a name:
 * as an interstitial, a video or a purchase. A video is paid at once, after a countdown driven by
 * update, or when the presenter reports that it was watched. Payment means sending the placement's
 * completion operation to the requester, if that still exists. Limited videos also share a running
 * flag in memory and a ready time in the settings store.
 */
#include "engine/host/host_activity.h"

#include "engine/content/content_error.h"
#include "engine/content/field_table.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/store/settings.h"
#include "engine/time/wall_clock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {
// A static inside the function is created on first use, so the order in which other statics start
// up does not matter. It holds null until setHost is called.
std::unique_ptr<Host>& currentHost() {
    static std::unique_ptr<Host> host;
    return host;
}
} // namespace

std::vector<Placement> loadPlacements() {
    std::vector<Placement> out;
    const std::string file = "host/placements.json";
    // One row as the table writes it; its kind becomes the placement's flags.
    enum class Kind { Interstitial, Video, Purchase };
    struct Row {
        std::string method;
        Kind kind = Kind::Interstitial;
        std::string completion;
        bool limited = false;
    };
    try {
        const nlohmann::json json = Resources::loadJson(file);
        const FieldReader table(json, file, "");
        auto fields = fieldsOf<Row>("");
        fields->string("method", &Row::method, "")
            .required()
            .choice(
                "kind", &Row::kind,
                {{"interstitial", Kind::Interstitial}, {"video", Kind::Video}, {"purchase", Kind::Purchase}},
                Kind::Interstitial)
            .string("completion", &Row::completion, "")
            .boolean("limited", &Row::limited, false)
            .check([](const Row& r, const FieldReader& f) {
                // Rules that span two fields: a limit makes sense only for a video, and a video or
                // purchase without a completion would have nothing to send.
                if (r.limited && r.kind != Kind::Video) f.fail("limited", "only a video can be limited");
                if (r.kind != Kind::Interstitial && r.completion.empty())
                    f.fail("completion", "a video or a purchase needs a completion");
            });
        for (const FieldReader& p : table.objects("placements")) {
            Row row;
            fields->readInto(row, p);
            // Filled by position, so the order must follow the fields of Placement. The flags are
            // all bool, and swapping two of them would still compile.
            out.push_back({row.method, row.kind == Kind::Video, row.completion, row.limited,
                           row.kind == Kind::Purchase});
        }
    } catch (const ContentError& e) {
        Log::error("the ad placement table is unusable, adverts will only be logged: {}", e.what());
        // One bad row discards the rows read before it as well, so the table is used whole or not
        // at all.
        out.clear();
    }
    return out;
}

void HostActivity::call(std::string_view method, Ref<SceneObject> requester) {
    Host* host = currentHost().get();
    if (!host) {
        Log::info("host call {} (no host)", method);
        return;
    }
    try {
        host->call(std::string(method), std::move(requester));
    } catch (const std::exception& e) {
        Log::warn("host call {} failed: {}", method, e.what());
    } catch (...) {
        // Catches whatever a host throws that does not derive from std::exception.
        Log::warn("host call {} failed", method);
    }
}

// Installing a host destroys the previous one; a null pointer leaves the game without a host.
void HostActivity::setHost(std::unique_ptr<Host> host) { currentHost() = std::move(host); }
Host* HostActivity::host() { return currentHost().get(); }

void HostActivity::update(float realDelta) {
    if (Host* host = currentHost().get()) host->update(realDelta);
}

double HostActivity::secondsUntilAvailable(std::string_view method) {
    Host* host = currentHost().get();
    if (!host) return 0.0;
    try {
        const double s = host->secondsUntilAvailable(std::string(method));
        // NaN, infinity and negative answers become 0, so a caller can show the number without
        // checking it.
        return std::isfinite(s) && s > 0.0 ? s : 0.0;
    } catch (const std::exception& e) {
        Log::warn("host: asking when {} is available failed: {}", method, e.what());
    } catch (...) {
        Log::warn("host: asking when {} is available failed", method);
    }
    return 0.0;
}

DesktopHost::DesktopHost(Mode mode, std::vector<Placement> placements)
    : mode_(mode), placements_(std::move(placements)) {}

// The first row wins when a method is listed twice. The pointer leads into placements_, which is
// not changed after construction.
const Placement* DesktopHost::find(const std::string& method) const {
    for (const auto& p : placements_)
        if (p.method == method) return &p;
    return nullptr;
}

void DesktopHost::complete(const Placement& p, const Ref<SceneObject>& requester) {
    if (SceneObject* o = requester.get()) {
        o->sendMessage(p.completion);
    } else {
        Log::info("video {} finished but its requester is gone", p.method);
    }
}

std::int64_t DesktopHost::readyAt() {
    SettingsStore& store = Settings::store();
    // No stored time means that no wait is running; 0 lies far in the past.
    if (!store.has(kReadyAtKey)) return 0;
    const std::int64_t now = WallClock::now();
    const std::int64_t latest = now + kRewardIntervalSeconds;
    const std::string stored = store.getString(kReadyAtKey);
    const std::optional<std::int64_t> at = WallClock::parse(stored);
    // With now at 1000 the latest allowed time is 1300: a stored 1200 is kept, while 5000 is cut
    // to 1300. A time already past is kept too and means no wait.
    if (at && *at <= latest) return *at;
    // A damaged value, or one from a clock that was set far ahead, must not lock the videos away
    // for good: the wait is cut to one interval from now, which is the longest a watched video
    // could ever have asked for.
    Log::warn("{} holds \"{}\", {}; the next rewarded video is available at {}", kReadyAtKey, stored,
              at ? "further ahead than one wait" : "not a time", WallClock::format(latest));
    // The cut value has to be stored, or each later call would again answer one full interval from
    // its own now and the wait would never end.
    store.setString(kReadyAtKey, WallClock::format(latest));
    return latest;
}

double DesktopHost::secondsUntilAvailable(const std::string& method) {
    const Placement* p = find(method);
    if (!p || !p->limited) return 0.0;
    return static_cast<double>(std::max<std::int64_t>(0, readyAt() - WallClock::now()));
}

void DesktopHost::paid(const Placement& p, const Ref<SceneObject>& requester) {
    if (p.limited) {
        // Another copy of the game may have paid a video while this break ran: the wait is one for
        // the player, not one per window.
        if (readyAt() > WallClock::now()) {
            Log::info("host: video {} ran out after another one was paid; nothing more is paid", p.method);
            return;
        }
        // Stored before the completion is sent, so whatever the requester does in response already
        // sees the new wait.
        Settings::store().setString(kReadyAtKey,
                                    WallClock::format(WallClock::now() + kRewardIntervalSeconds));
    }
    complete(p, requester);
}

void DesktopHost::call(const std::string& method, Ref<SceneObject> requester) {
    // Handled before the table lookup, so it works in every mode and a placement of the same name
    // cannot replace it. If clearing fails, the requester is not told.
    if (method == kCleanPackageData) {
        if (!Settings::store().clear()) {
            Log::error("host: the player's data could not be cleared");
            return;
        }
        Log::info("host: the player's data was cleared");
        if (SceneObject* o = requester.get()) o->sendMessage(kDataClearedOperation);
        return;
    }
    const Placement* p = find(method);
    if (!p) {
        Log::info("host: {} (nothing to show)", method);
        return;
    }
    if (p->purchase) {
        purchase(*p, std::move(requester));
        return;
    }
    if (!p->video) {
        Log::info("host: interstitial {}", method);
        return;
    }
    if (mode_ == Mode::None) {
        Log::info("host: video {} is not available", method);
        return;
    }
    if (p->limited) {
        // The stored time moves only when a video is paid, so during a break the wait below may
        // still be 0. This flag is what holds back a second limited video in that time.
        if (*limitedRunning_) {
            Log::info("host: video {} waits for the break on screen", method);
            return;
        }
        // Comes before the check for Instant mode, so the limit holds there as well.
        if (const double wait = secondsUntilAvailable(method); wait > 0.0) {
            Log::info("host: video {} is available in {} s", method, wait);
            return;
        }
    }
    if (mode_ == Mode::Instant) {
        paid(*p, requester);
        return;
    }
    // Without a presenter the video joins a list that update counts down.
    if (!presenter_) {
        if (p->limited) *limitedRunning_ = true;
        waiting_.push_back({*p, std::move(requester), kBreakSeconds});
        return;
    }
    // The completion may run after this host is gone, so it holds its own copy of the placement,
    // and only a weak link to the flag. Paying is a static function for the same reason.
    Placement copy = *p;
    std::weak_ptr<bool> running = limitedRunning_;
    if (copy.limited) *limitedRunning_ = true;
    // The flag is already set here, so a presenter that calls done before it returns still leaves
    // it cleared.
    const bool shown = presenter_(copy, [copy, requester, running](bool watched) {
        if (copy.limited)
            if (auto r = running.lock()) *r = false;
        if (watched) paid(copy, requester);
    });
    // A break that was not shown must release the flag, or later limited videos would be held
    // back.
    if (!shown && copy.limited) *limitedRunning_ = false;
}

void DesktopHost::purchase(const Placement& p, Ref<SceneObject> requester) {
    if (mode_ == Mode::None) {
        Log::info("host: purchase {} is not available", p.method);
        return;
    }
    // With nobody to ask (a headless run, or granting at once), the call itself is the player's yes.
    if (mode_ == Mode::Instant || !purchasePresenter_) {
        Log::info("host: purchase {} confirmed, nothing charged", p.method);
        complete(p, requester);
        return;
    }
    if (*purchaseRunning_) {
        Log::info("host: purchase {} waits for the confirmation on screen", p.method);
        return;
    }
    *purchaseRunning_ = true;
    std::weak_ptr<bool> running = purchaseRunning_;
    const bool shown = purchasePresenter_(p, [p, requester, running](bool confirmed) {
        // Cleared on yes and on no, and before the completion is sent, so the requester can start
        // another purchase from within it.
        if (auto r = running.lock()) *r = false;
        if (!confirmed) {
            Log::info("host: purchase {} cancelled", p.method);
            return;
        }
        Log::info("host: purchase {} confirmed, nothing charged", p.method);
        complete(p, requester);
    });
    if (!shown) *purchaseRunning_ = false;
}

void DesktopHost::update(float realDelta) {
    if (waiting_.empty()) return;
    // Finished entries leave waiting_ before any is paid: a completion may call the host again and
    // add to the list, which would invalidate the iterators of a loop still running over it.
    std::vector<Pending> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        it->remaining -= realDelta;
        if (it->remaining <= 0.0f) {
            due.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& d : due) {
        // Released before paying, in the same order as in the presenter's callback.
        if (d.placement.limited) *limitedRunning_ = false;
        paid(d.placement, d.requester);
    }
}

} // namespace engine
