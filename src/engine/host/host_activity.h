#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The application around the game, which shows adverts and rewarded videos. The game reaches it by
// method name and never waits for it; the host answers, if at all, by sending a named operation to
// the scene object that asked (SceneObject::sendMessage).
class Host {
public:
    virtual ~Host() = default;
    virtual void call(const std::string& method, Ref<SceneObject> requester) = 0;
    // Real-time tick, once per frame (a reward break counts down even while the game is paused).
    virtual void update(float /*realDelta*/) {}
};

// What a placement is: an interstitial shows and returns; a video, when watched to the end, sends
// its completion operation to the requester.
struct Placement {
    std::string method;
    bool video = false;
    std::string completion;
};

// Reads the placement table, content/host/placements.json. A broken table is reported and leaves
// an empty one (every call is then only logged).
std::vector<Placement> loadPlacements();

class HostActivity {
public:
    // Calls the host's method. Every failure (no host, an unknown method, a throwing host) is
    // swallowed and logged; the call returns at once.
    static void call(std::string_view method, Ref<SceneObject> requester = {});
    static void setHost(std::unique_ptr<Host> host);
    static Host* host();
    static void update(float realDelta);
};

// The desktop host. `Mode::Desktop` shows a short skippable "reward break" through the presenter
// and completes a video only when the break ran to its end; `Instant` completes every video at once;
// `None` never completes one. Interstitials are only logged.
class DesktopHost : public Host {
public:
    enum class Mode { Desktop, Instant, None };
    // Shows the break; calls done(true) when it ran out, done(false) when the player skipped it.
    using BreakPresenter = std::function<void(const Placement&, std::function<void(bool watched)> done)>;

    DesktopHost(Mode mode, std::vector<Placement> placements);
    void setPresenter(BreakPresenter presenter) { presenter_ = std::move(presenter); }
    void call(const std::string& method, Ref<SceneObject> requester) override;
    void update(float realDelta) override;

    // Length of a reward break when no presenter draws one.
    static constexpr float kBreakSeconds = 3.0f;

private:
    struct Pending {
        Placement placement;
        Ref<SceneObject> requester;
        float remaining;
    };
    const Placement* find(const std::string& method) const;
    static void complete(const Placement& p, const Ref<SceneObject>& requester);

    Mode mode_;
    std::vector<Placement> placements_;
    BreakPresenter presenter_;
    std::vector<Pending> waiting_;
};

// A host for tests: records every call and lets the test complete videos by hand.
class RecordingHost : public Host {
public:
    struct Call {
        std::string method;
        Ref<SceneObject> requester;
    };
    void call(const std::string& method, Ref<SceneObject> requester) override {
        calls.push_back({method, std::move(requester)});
    }
    std::vector<Call> calls;
};

} // namespace engine
