/*
 * Drives coroutines from the end of one wait to the start of the next. start() stores a task in a
 * heap-allocated Entry and resumes it; when it suspends, WaitAwaiter finds the scheduler through
 * gRunningScheduler, and registerWait() writes the wait into the Entry behind running_.
 * physicsStepDone() and frameDone() then resume the entries that due() accepts. Stopping sets a
 * flag, and removeFinished() destroys frames once no resume() of this scheduler is on the stack.
 * Component's invoke functions are small coroutines on the same path.
 */
#include "engine/tasks/sequence_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {

namespace {
// The scheduler whose sequence is running right now; waits register with it.
SequenceScheduler* gRunningScheduler = nullptr;
} // namespace

// Once this returns, the coroutine goes on to its final suspend, so the task counts as done and a
// parent awaiting it carries on as after a normal end.
void Task::promise_type::unhandled_exception() {
    // Game logic does not throw; if a sequence does, it ends here rather than taking the game down.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("a sequence ended with an exception: {}", e.what());
    } catch (...) {
        Log::error("a sequence ended with an unknown exception");
    }
}

// h is the coroutine that actually suspended. For a sub-task that is the inner one, not the
// entry's own task, so the later resume lands at the innermost wait.
void WaitAwaiter::await_suspend(std::coroutine_handle<> h) const {
    if (!gRunningScheduler) {
        Log::error("a sequence waited outside of its scheduler; it will not resume");
        return;
    }
    gRunningScheduler->registerWait(h, kind, seconds);
}

SequenceScheduler::~SequenceScheduler() { clear(); }

void SequenceScheduler::clear() {
    // Frames are destroyed outside of any running sequence.
    auto doomed = std::move(entries_);
    entries_.clear();
    doomed.clear();
}

SequenceHandle SequenceScheduler::start(Component& owner, Task task) {
    if (!task.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = Ref<Component>(&owner);
    entry->ownerAddress = &owner;
    entry->resumePoint = task.handle();
    entry->task = std::move(task);
    // The Entry lives on the heap, so e stays valid when the task starts further sequences and
    // entries_ grows.
    Entry& e = *entry;
    const std::uint64_t id = e.id;
    entries_.push_back(std::move(entry));
    resume(e);
    removeFinished();
    return SequenceHandle(this, id);
}

void SequenceScheduler::registerWait(std::coroutine_handle<> resumePoint, WaitKind kind, double seconds) {
    if (!running_) return;
    Entry& e = *running_;
    e.resumePoint = resumePoint;
    e.kind = kind;
    // due() wants a later frame than this one, so even waitSeconds(0) gives up the rest of the
    // current frame.
    e.registeredFrame = Time::frameCount();
    e.registeredStep = steps_;
    switch (kind) {
    case WaitKind::GameSeconds: e.until = Time::time() + seconds; break;
    case WaitKind::RealSeconds: e.until = Time::realtimeSinceStartup() + seconds; break;
    default: e.until = 0.0; break;
    }
}

void SequenceScheduler::resume(Entry& e) {
    if (e.stopped || !e.owner || e.task.done()) return;
    // A running sequence can start another, so the outer pair is saved and put back; otherwise the
    // outer one's next wait would miss its entry.
    Entry* previousEntry = running_;
    SequenceScheduler* previousScheduler = gRunningScheduler;
    running_ = &e;
    gRunningScheduler = this;
    ++resumeDepth_;
    e.kind = WaitKind::None;
    // Copied because registerWait() overwrites e.resumePoint while this resume is under way.
    auto point = e.resumePoint;
    point.resume();
    --resumeDepth_;
    running_ = previousEntry;
    gRunningScheduler = previousScheduler;
}

bool SequenceScheduler::due(const Entry& e, bool physicsPhase) const {
    if (e.stopped || !e.owner) return false;
    if (physicsPhase) return e.kind == WaitKind::PhysicsStep && steps_ > e.registeredStep;
    if (Time::frameCount() <= e.registeredFrame) return false;
    switch (e.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return Time::time() + 1e-9 >= e.until;
    case WaitKind::RealSeconds: return Time::realtimeSinceStartup() + 1e-9 >= e.until;
    default: return false;
    }
}

void SequenceScheduler::physicsStepDone() {
    // Counted first: a wait registered at count 7 is due at 8, while one registered during this
    // pass carries 8 and waits for 9.
    ++steps_;
    // Resumed sequences can change entries_, so the pass walks a snapshot of ids and looks each
    // one up again. Sequences started meanwhile are left for a later pass.
    std::vector<std::uint64_t> ids;
    for (auto& e : entries_) ids.push_back(e->id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& p) { return p->id == id; });
        if (it != entries_.end() && due(**it, true)) resume(**it);
    }
    removeFinished();
}

void SequenceScheduler::frameDone() {
    std::vector<std::uint64_t> ids;
    for (auto& e : entries_) ids.push_back(e->id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& p) { return p->id == id; });
        if (it != entries_.end() && due(**it, false)) resume(**it);
    }
    removeFinished();
}

// Entries leave the list first and are destroyed after the loop, since destroying a frame runs its
// locals' destructors, which could change entries_ under the iterator.
void SequenceScheduler::removeFinished() {
    if (resumeDepth_ > 0) return; // never destroy a frame that is on the stack
    std::vector<std::unique_ptr<Entry>> doomed;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = **it;
        if (e.stopped || !e.owner || e.task.done()) {
            doomed.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    doomed.clear();
}

// A sequence that stops itself runs on to its next wait; the flag then keeps it from being
// resumed.
void SequenceScheduler::stop(std::uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    removeFinished();
}

bool SequenceScheduler::running(std::uint64_t id) const {
    for (const auto& e : entries_)
        if (e->id == id) return !e->stopped && e->owner && !e->task.done();
    return false;
}

void SequenceScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->ownerAddress == &owner) e->stopped = true;
    removeFinished();
}

void SequenceScheduler::transferOwner(const Component& owner, SequenceScheduler& to) {
    if (&to == this) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if ((*it)->ownerAddress == &owner && (*it).get() != running_) {
            (*it)->id = to.nextId_++;
            to.entries_.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void SequenceHandle::stop() {
    if (scheduler_) scheduler_->stop(id_);
}

bool SequenceHandle::running() const { return scheduler_ && scheduler_->running(id_); }

// ---- Component's sequence operations -------------------------------------------------------------

SequenceHandle Component::startSequence(Task task) {
    return scene().sequences().start(*this, std::move(task));
}

void Component::stopAllSequences() { scene().sequences().stopAll(*this); }

namespace {
Task invokeAfter(std::function<void()> fn, float delay) {
    co_await waitSeconds(delay);
    fn();
}

// Loops until its handle is stopped or its owner goes. Each period counts from when the call
// really ran, so lateness adds up: due at 1.00 but run at 1.01, a period of 0.5 gives 1.51.
Task invokeEvery(std::function<void()> fn, float first, float period) {
    co_await waitSeconds(first);
    for (;;) {
        fn();
        co_await waitSeconds(period);
    }
}
} // namespace

void Component::invoke(std::function<void()> fn, float delay) {
    invokes_.push_back(startSequence(invokeAfter(std::move(fn), delay)));
}

void Component::invokeRepeating(std::function<void()> fn, float first, float period) {
    invokes_.push_back(startSequence(invokeEvery(std::move(fn), first, period)));
}

void Component::cancelInvokes() {
    // Moved out before stopping, as stop() can destroy callables whose destructors might reach
    // invokes_. A handle whose sequence has already ended matches no id and does nothing.
    auto handles = std::move(invokes_);
    invokes_.clear();
    for (auto& h : handles) h.stop();
}

} // namespace engine
