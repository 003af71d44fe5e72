#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <cstdint>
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
    // Real seconds until the method can be called with effect; 0 when it can be now. Buttons that
    // ask for a video show this.
    virtual double secondsUntilAvailable(const std::string& /*method*/) { return 0.0; }
};

// What a placement is: an interstitial shows and returns; a video, when watched to the end, sends
// its completion operation to the requester.
struct Placement {
    std::string method;
    bool video = false;
    std::string completion;
    // Videos that pay coins or spins share one limit (DesktopHost::kRewardIntervalSeconds).
    bool limited = false;
    // A pack bought through the host's store: its completion is sent once the player confirmed.
    bool purchase = false;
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
    // The host's answer, 0 without a host or when the host fails.
    static double secondsUntilAvailable(std::string_view method);
};

// The desktop host. `Mode::Desktop` shows a skippable "reward break" through the presenter and
// completes a video only when the break ran to its end; `Instant` completes every video at once;
// `None` never completes one. Interstitials are only logged.
//
// Videos that pay coins or spins (placements marked "limited") are rationed in both Desktop and
// Instant mode: after one of them paid, none of them is available for kRewardIntervalSeconds of
// wall-clock time. The moment they are available again is kept in the settings store under
// kReadyAtKey, so quitting and starting again does not hand out a fresh video. Videos that only
// grant a retry are not limited.
class DesktopHost : public Host {
public:
    enum class Mode { Desktop, Instant, None };
    // Shows the break and returns whether it could; a shown break calls done(true) when it ran out,
    // done(false) when the player skipped it or it was taken off screen.
    using BreakPresenter = std::function<bool(const Placement&, std::function<void(bool watched)> done)>;

    DesktopHost(Mode mode, std::vector<Placement> placements);
    void setPresenter(BreakPresenter presenter) { presenter_ = std::move(presenter); }
    // The desktop's stand-in for a store: it asks the player to confirm a purchase (saying that
    // nothing is charged) and calls done(true) on yes, done(false) on no. Without one, or in
    // Instant mode, a purchase completes at once; in None mode never.
    void setPurchasePresenter(BreakPresenter presenter) { purchasePresenter_ = std::move(presenter); }
    void call(const std::string& method, Ref<SceneObject> requester) override;
    void update(float realDelta) override;
    double secondsUntilAvailable(const std::string& method) override;

    // A reward break lasts this long on the real clock and can be skipped (for nothing) after
    // kSkipAfterSeconds; without a presenter the video simply completes after kBreakSeconds.
    static constexpr float kBreakSeconds = 15.0f;
    static constexpr float kSkipAfterSeconds = 5.0f;
    static constexpr std::int64_t kRewardIntervalSeconds = 5 * 60;
    static constexpr const char* kReadyAtKey = "RewardBreakReadyAt";
    // Clears the whole settings store (the player's "delete my data"), then tells the requester
    // with kDataClearedOperation so that it can start over from the empty store.
    static constexpr const char* kCleanPackageData = "CleanPackageData";
    static constexpr const char* kDataClearedOperation = "CleanPackageData_CallBack";

private:
    struct Pending {
        Placement placement;
        Ref<SceneObject> requester;
        float remaining;
    };
    const Placement* find(const std::string& method) const;
    static void complete(const Placement& p, const Ref<SceneObject>& requester);

    // When the limited videos are available again (wall-clock seconds); repairs a stored value
    // that is unreadable or further ahead than one interval.
    static std::int64_t readyAt();
    // Pays a watched video; a limited one first starts the wait for the next.
    static void paid(const Placement& p, const Ref<SceneObject>& requester);
    void purchase(const Placement& p, Ref<SceneObject> requester);

    Mode mode_;
    std::vector<Placement> placements_;
    BreakPresenter presenter_;
    BreakPresenter purchasePresenter_;
    // One confirmation at a time: a second press must not stack a second yes for one pack.
    std::shared_ptr<bool> purchaseRunning_ = std::make_shared<bool>(false);
    std::vector<Pending> waiting_;
    // A limited break is on screen or counting down: a second one would pay twice for one wait.
    // Shared with the break's completion, which may outlive this host.
    std::shared_ptr<bool> limitedRunning_ = std::make_shared<bool>(false);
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
