#include "engine/host/host_activity.h"

#include "engine/content/content_error.h"
#include "engine/content/field_reader.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::unique_ptr<Host>& currentHost() {
    static std::unique_ptr<Host> host;
    return host;
}
} // namespace

std::vector<Placement> loadPlacements() {
    std::vector<Placement> out;
    const std::string file = "host/placements.json";
    try {
        const nlohmann::json json = Resources::loadJson(file);
        const FieldReader table(json, file, "");
        for (const FieldReader& p : table.objects("placements")) {
            p.allowOnly({"method", "kind", "completion"});
            Placement placement;
            placement.method = p.string("method");
            placement.video = p.choice("kind", {"interstitial", "video"}, "interstitial") == "video";
            placement.completion = p.string("completion", "");
            if (placement.video && placement.completion.empty())
                p.fail("completion", "a video needs a completion");
            out.push_back(std::move(placement));
        }
    } catch (const ContentError& e) {
        Log::error("the ad placement table is unusable, adverts will only be logged: {}", e.what());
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
        Log::warn("host call {} failed", method);
    }
}

void HostActivity::setHost(std::unique_ptr<Host> host) { currentHost() = std::move(host); }
Host* HostActivity::host() { return currentHost().get(); }

void HostActivity::update(float realDelta) {
    if (Host* host = currentHost().get()) host->update(realDelta);
}

DesktopHost::DesktopHost(Mode mode, std::vector<Placement> placements)
    : mode_(mode), placements_(std::move(placements)) {}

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

void DesktopHost::call(const std::string& method, Ref<SceneObject> requester) {
    const Placement* p = find(method);
    if (!p) {
        Log::info("host: {} (nothing to show)", method);
        return;
    }
    if (!p->video) {
        Log::info("host: interstitial {}", method);
        return;
    }
    switch (mode_) {
    case Mode::None: Log::info("host: video {} is not available", method); return;
    case Mode::Instant: complete(*p, requester); return;
    case Mode::Desktop:
        if (presenter_) {
            Placement copy = *p;
            presenter_(copy, [copy, requester](bool watched) {
                if (watched) complete(copy, requester);
            });
        } else {
            waiting_.push_back({*p, std::move(requester), kBreakSeconds});
        }
        return;
    }
}

void DesktopHost::update(float realDelta) {
    if (waiting_.empty()) return;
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
    for (const auto& d : due) complete(d.placement, d.requester);
}

} // namespace engine
