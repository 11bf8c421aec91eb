// Memory of the entity store's hash maps. A state load inserts and a clear erases tens of
// thousands of map nodes of two or three sizes; this resource keeps freed nodes by size for the
// next load. Freed nodes are held as arrays of addresses, so taking one reads no freed memory.
// Larger requests (the bucket arrays) go to the general heap. Not thread-safe: one store, one
// thread at a time, as for the store itself. Sanitizer builds pass every request to the general
// heap by default, so the address sanitizer sees each node's lifetime.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace state {

class NodePool final : public std::pmr::memory_resource {
public:
    // `keep`: whether freed blocks are kept (by default, except in sanitizer builds).
    explicit NodePool(bool keep = keepsByDefault())
        : m_keep(keep)
    {
    }
    ~NodePool() override;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Blocks of up to this many bytes are kept; larger ones are the heap's.
    static constexpr std::size_t kLargestKept = 64;
    static constexpr std::size_t kGrain = 16;
    static bool keepsByDefault();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    static constexpr std::size_t kClasses = kLargestKept / kGrain;
    bool kept(std::size_t bytes, std::size_t alignment) const
    {
        return m_keep && bytes != 0 && bytes <= kLargestKept && alignment <= kGrain;
    }

    bool m_keep;
    std::vector<void*> m_free[kClasses];
    std::size_t m_carved[kClasses] = {};
    std::vector<void*> m_slabs;
};

} // namespace state
