#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Cancels a handler when it goes out of scope (or on reset), so a component that holds its
// subscriptions as members is unsubscribed automatically when it is destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (cancel_) std::exchange(cancel_, {})();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Multicast, synchronous event. Raising works on a snapshot of the handlers, so a handler may
// subscribe or unsubscribe (itself or others) during the raise; one removed during a raise is not
// called afterwards.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>(Slot{std::move(handler), true});
        state_->slots.push_back(slot);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto s = weakSlot.lock();
            if (!s) return;
            s->active = false;
            if (auto st = weakState.lock()) {
                auto& v = st->slots;
                v.erase(std::remove(v.begin(), v.end(), s), v.end());
            }
        });
    }

    void raise(Args... args) const {
        auto snapshot = state_->slots;
        for (const auto& slot : snapshot)
            if (slot->active) slot->handler(args...);
    }

    std::size_t subscriberCount() const { return state_->slots.size(); }

private:
    struct Slot {
        Handler handler;
        bool active;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<State> state_;
};

} // namespace engine
