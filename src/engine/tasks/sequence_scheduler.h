#pragma once

#include "engine/core/ref.h"
#include "engine/tasks/task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class SequenceScheduler;

// Names one started sequence; stop() ends it without resuming it again.
class SequenceHandle {
public:
    SequenceHandle() = default;
    SequenceHandle(SequenceScheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    void stop();
    bool running() const;
    std::uint64_t id() const { return id_; }

private:
    SequenceScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

// Runs the sequences of one scene. Each belongs to a component and ends with it.
class SequenceScheduler {
public:
    SequenceScheduler() = default;
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the task at once up to its first wait.
    SequenceHandle start(Component& owner, Task task);
    void stop(std::uint64_t id);
    bool running(std::uint64_t id) const;
    void stopAll(const Component& owner);

    // Frame phases.
    void physicsStepDone();
    void frameDone();

    // Ends every sequence of a component that is being destroyed.
    void dropOwner(const Component& owner) { stopAll(owner); }
    // Hands a surviving component's sequences to the next scene's scheduler.
    void transferOwner(const Component& owner, SequenceScheduler& to);
    void clear();
    std::size_t count() const { return entries_.size(); }

    // Set by WaitAwaiter while a sequence of this scheduler is running.
    void registerWait(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds);

private:
    struct Entry {
        std::uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerAddress = nullptr;
        Task task;
        std::coroutine_handle<> resumePoint;
        WaitKind kind = WaitKind::None;
        double until = 0.0;
        std::uint64_t registeredFrame = 0;
        std::uint64_t registeredStep = 0;
        bool stopped = false;
    };

    void resume(Entry& e);
    void removeFinished();
    bool due(const Entry& e, bool physicsPhase) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t steps_ = 0;
    Entry* running_ = nullptr;
    int resumeDepth_ = 0;
};

} // namespace engine
