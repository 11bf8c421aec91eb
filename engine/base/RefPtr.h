// A counted reference to an engine object (anything with `retain` and `release`, as ax::Object):
// the holder's one reference, dropped when the holder goes, so no path out of a function, thrown
// or returned, forgets a release.
//
//   RefPtr<Sprite> sprite(Sprite::create(...));   // takes a reference of its own (created autoreleased)
//   auto data = RefPtr<BoneData>::adopt(new BoneData());  // takes over the reference `new` gave
//   auto data = makeRef<BoneData>();               // the same
//
// A copy takes one more reference, a move hands the reference over and leaves the source null,
// destruction or reset releases it. Main thread only, as the counts it changes.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ax {

template <class T>
class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}
    // A reference of its own to `object` (null allowed).
    explicit RefPtr(T* object) noexcept : _object(object) { retainHeld(); }
    // Takes over the reference that `object`'s creation already counted (a plain `new`); null allowed.
    static RefPtr adopt(T* object) noexcept {
        RefPtr held;
        held._object = object;
        return held;
    }

    RefPtr(const RefPtr& other) noexcept : _object(other._object) { retainHeld(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) noexcept : _object(other.get()) {
        retainHeld();
    }
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}

    // Copy and move assignment alike: the argument is a copy or the moved reference, swapped in,
    // and the earlier object is released when it goes (after the new one is held, so assigning
    // a handle to itself is safe).
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }

    ~RefPtr() {
        if (_object != nullptr) {
            _object->release();
        }
    }

    // Holds `object` instead (a reference of its own), releasing the earlier one.
    void reset(T* object = nullptr) noexcept { *this = RefPtr(object); }

    T* get() const noexcept { return _object; }
    T* operator->() const noexcept { return _object; }
    T& operator*() const noexcept { return *_object; }
    explicit operator bool() const noexcept { return _object != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) noexcept { return a._object == b._object; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) noexcept { return a._object == nullptr; }

private:
    template <class U>
    friend class RefPtr;

    void retainHeld() {
        if (_object != nullptr) {
            _object->retain();
        }
    }

    T* _object = nullptr;
};

// A new T made from `args`, held by the one reference its creation counted.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace ax
