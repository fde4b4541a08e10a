// Weak handles: references to objects that can die. A handle reads as empty
// once its target has been destroyed (never keep raw pointers across frames).
#pragma once

#include <memory>

namespace kivvo {

// Base of everything a handle can point at: owns the lifetime token.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<void> LifetimeToken() const { return m_Lifetime; }

private:
    std::shared_ptr<int> m_Lifetime = std::make_shared<int>(0);
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <typename U>
    Handle(const Handle<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        m_Target = target;
        m_Alive = target ? static_cast<const Object*>(target)->LifetimeToken() : std::weak_ptr<void>();
    }
    T* Get() const { return m_Target && !m_Alive.expired() ? m_Target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* m_Target = nullptr;
    std::weak_ptr<void> m_Alive;
};

}  // namespace kivvo
