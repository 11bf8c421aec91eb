#include "state/NodePool.h"

#include <new>

// Sanitizer builds pass every node to the plain heap.
#if defined(VANDREL_ADDRESS_SANITIZER)
#define VANDREL_NODE_POOL 0
#else
#define VANDREL_NODE_POOL 1
#endif

namespace state {

namespace node_pool {

constexpr std::size_t kSlabBytes = 16384;

} // namespace node_pool

bool NodePool::keepsByDefault() { return VANDREL_NODE_POOL != 0; }

NodePool::~NodePool()
{
    for (void* slab : m_slabs)
        ::operator delete(slab);
}

void* NodePool::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (!kept(bytes, alignment))
        return ::operator new(bytes, std::align_val_t(alignment));
    const std::size_t sizeClass = (bytes - 1) / kGrain;
    std::vector<void*>& free = m_free[sizeClass];
    if (free.empty()) {
        // A fresh slab, its lowest block on top, so that nodes taken together lie together.
        const std::size_t blockBytes = (sizeClass + 1) * kGrain;
        const std::size_t count = node_pool::kSlabBytes / blockBytes;
        // Room for every block of the class at once, so that giving one back never allocates.
        free.reserve(m_carved[sizeClass] + count);
        m_slabs.reserve(m_slabs.size() + 1);
        auto* slab = static_cast<unsigned char*>(::operator new(node_pool::kSlabBytes));
        m_slabs.push_back(slab);
        m_carved[sizeClass] += count;
        for (std::size_t i = count; i-- > 0;)
            free.push_back(slab + i * blockBytes);
    }
    void* block = free.back();
    free.pop_back();
    return block;
}

void NodePool::do_deallocate(void* block, std::size_t bytes, std::size_t alignment)
{
    if (!kept(bytes, alignment)) {
        ::operator delete(block, bytes, std::align_val_t(alignment));
        return;
    }
    // Room for it was reserved when its slab was carved.
    m_free[(bytes - 1) / kGrain].push_back(block);
}

} // namespace state
