#pragma once

#include <memory>

namespace game {

// A plain (non-scene) service object created on first use and kept until the program ends. T may
// keep its constructor private and befriend Singleton<T> so that nothing else creates one.
// Everything runs on the main thread, so there is no lock.
template <typename T> class Singleton {
public:
    static T& Instance() {
        if (!instance()) instance().reset(new T());
        return *instance();
    }
    // Whether it has been created (for tests and shutdown).
    static bool Exists() { return static_cast<bool>(instance()); }
    // Drops the instance so the next access creates a fresh one (tests only).
    static void ResetForTests() { instance().reset(); }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& instance() {
        static std::unique_ptr<T> i;
        return i;
    }
};

} // namespace game
