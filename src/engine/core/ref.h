#pragma once

#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and every handle to it; cleared when the object is really destroyed.
struct Liveness {
    bool alive = true;
};
} // namespace detail

// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object() : life_(std::make_shared<detail::Liveness>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Liveness>& liveness() const { return life_; }

protected:
    // Called just before destruction starts, so that handles read empty while the object's parts
    // are being torn down.
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<detail::Liveness> life_;
};

// A checked handle to an object that can be destroyed while the handle is held. Once the target is
// destroyed (at the end of the frame in which destroy() was called) the handle reads as empty.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->liveness();
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> life_;
};

} // namespace engine
