#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// A sequence: a coroutine that waits on the game's clocks. Write sequences as member or free
// functions taking their parameters by value (g++ 12 mishandles coroutine lambdas with captures),
// and keep each co_await as a statement of its own.
//
//   Task Blink::run(int times) {
//       for (int i = 0; i < times; ++i) {
//           co_await waitSeconds(0.2f);
//           flip();
//       }
//   }
//
// A Task does nothing until it is started with Component::startSequence or awaited by another Task.
class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a Task runs it as a sub-sequence of the awaiting one.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, PhysicsStep };

// The awaitable behind every wait. It tells the scheduler what the running sequence waits for.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Game seconds: scaled by the time scale; at scale 0 it never ends.
inline WaitAwaiter waitSeconds(float seconds) { return {WaitKind::GameSeconds, seconds}; }
// Real seconds: unaffected by the time scale (pause menus, loading masks).
inline WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes in the next frame's update phase.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0.0}; }
// Resumes after the next physics step (with its contact callbacks delivered).
inline WaitAwaiter nextPhysicsStep() { return {WaitKind::PhysicsStep, 0.0}; }

} // namespace engine
