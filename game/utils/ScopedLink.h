// Links one object lends another for as long as the lender holds them: the link is set when the
// holder is made and set back to empty when it goes, so the borrower never keeps a pointer, or a
// callback that reaches the lender, past the lender's life. A holder declared after what it lends
// and after its borrower (when that is a member too) is undone before either goes. Main thread only.
#pragma once

#include <functional>
#include <utility>

namespace vdl::utils {

// A value (a pointer, a callback) set in a borrower while this lives, and `Value{}` once it goes.
template <typename Value>
class ScopedSetting {
public:
    // `set` sets the borrower's value.
    ScopedSetting(std::function<void(Value)> set, Value value) : m_set(std::move(set)) { m_set(std::move(value)); }
    ~ScopedSetting() { m_set(Value{}); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    std::function<void(Value)> m_set;
};

// An object lent by pointer: null once the holder goes.
template <typename T>
class ScopedLink : public ScopedSetting<T*> {
public:
    // `set` sets the borrower's link (null: none).
    ScopedLink(std::function<void(T*)> set, T& lent) : ScopedSetting<T*>(std::move(set), &lent) {}
};

// A callback handed to a borrower: empty once the holder goes.
template <typename Signature>
using ScopedCallback = ScopedSetting<std::function<Signature>>;

} // namespace vdl::utils
