// A link one object lends another for as long as the lender holds this: the link is set when this
// is made and set back to null when it goes, so the borrower never keeps a pointer past the
// lender's life. Main thread only.
#pragma once

#include <functional>
#include <utility>

namespace vdl::utils {

template <typename T>
class ScopedLink {
public:
    // `set` sets the borrower's link (null: none).
    ScopedLink(std::function<void(T*)> set, T& lent) : m_set(std::move(set)) { m_set(&lent); }
    ~ScopedLink() { m_set(nullptr); }
    ScopedLink(const ScopedLink&) = delete;
    ScopedLink& operator=(const ScopedLink&) = delete;

private:
    std::function<void(T*)> m_set;
};

} // namespace vdl::utils
