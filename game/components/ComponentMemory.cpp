#include "components/ComponentMemory.h"

#include "components/Component.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

// Sanitizer builds keep every component on the plain heap.
#if defined(VANDREL_ADDRESS_SANITIZER)
#define VANDREL_COMPONENT_POOL 0
#else
#define VANDREL_COMPONENT_POOL 1
#endif

namespace components::memory {

namespace component_memory {

constexpr std::size_t kClasses = kLargestPooled / kGrain;
// Each slab is one heap block carved into blocks of one size; its first grain links the slabs
// so that they stay reachable for leak checkers.
constexpr std::size_t kSlabBytes = 16384;

static_assert(kGrain >= sizeof(void*) && kGrain % alignof(std::max_align_t) == 0);
static_assert(kLargestPooled % kGrain == 0);

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
std::size_t blockBytes(std::size_t sizeClass) { return (sizeClass + 1) * kGrain; }

// Free blocks of one size, kept as an array of addresses rather than linked through the blocks:
// taking one then reads no freed (and by then cold) memory, so a load making thousands of
// components does not wait on a cache miss for each.
struct Stack {
    void** items;
    std::uint32_t size;
    std::uint32_t capacity;

    bool reserve(std::uint32_t wanted)
    {
        if (wanted <= capacity)
            return true;
        std::uint32_t grown = capacity < 64 ? 64 : capacity * 2;
        while (grown < wanted)
            grown *= 2;
        auto* larger = static_cast<void**>(std::realloc(items, grown * sizeof(void*)));
        if (larger == nullptr)
            return false;
        items = larger;
        capacity = grown;
        return true;
    }
    // A block that cannot be kept for want of memory stays unused in its slab.
    void push(void* block)
    {
        if (size < capacity || reserve(size + 1))
            items[size++] = block;
    }
    void* pop() { return size == 0 ? nullptr : items[--size]; }
};

// Free blocks of one thread. Trivially destructible, so a block deleted while the thread ends,
// after its blocks went to the depot, can still see that they went.
struct Lists {
    Stack stacks[kClasses];
    bool armed; // the thread's blocks go to the depot when it ends
    bool gone;  // they went: blocks now go to and come from the depot
};
thread_local Lists t_lists{};

// Free blocks of ended threads, and of threads past their end. Rarely used: a spin lock.
struct Depot {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    Stack stacks[kClasses] = {};
};
constinit Depot g_depot;
constinit std::atomic<void*> g_slabs{nullptr};

class DepotLock {
public:
    DepotLock()
    {
        while (g_depot.busy.test_and_set(std::memory_order_acquire))
            g_depot.busy.wait(true, std::memory_order_relaxed);
    }
    ~DepotLock()
    {
        g_depot.busy.clear(std::memory_order_release);
        g_depot.busy.notify_one();
    }
    DepotLock(const DepotLock&) = delete;
    DepotLock& operator=(const DepotLock&) = delete;
};

// Fills `stack` with a fresh slab's blocks, the lowest address on top, so that blocks taken
// together lie together. False when no slab can be had.
bool carve(Stack& stack, std::size_t sizeClass)
{
    const std::size_t bytes = blockBytes(sizeClass);
    const auto count = static_cast<std::uint32_t>((kSlabBytes - kGrain) / bytes);
    if (!stack.reserve(stack.size + count))
        return false;
    auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes, std::nothrow));
    if (slab == nullptr)
        return false;
    void* previous = g_slabs.load(std::memory_order_relaxed);
    do {
        *reinterpret_cast<void**>(slab) = previous;
    } while (!g_slabs.compare_exchange_weak(previous, slab, std::memory_order_release, std::memory_order_relaxed));
    for (std::uint32_t i = count; i-- > 0;)
        stack.items[stack.size++] = slab + kGrain + i * bytes;
    return true;
}

// Hands the ending thread's free blocks to the depot.
struct Returner {
    ~Returner()
    {
        Lists& lists = t_lists;
        DepotLock lock;
        for (std::size_t c = 0; c < kClasses; ++c) {
            Stack& mine = lists.stacks[c];
            Stack& depot = g_depot.stacks[c];
            if (depot.reserve(depot.size + mine.size)) {
                for (std::uint32_t i = 0; i < mine.size; ++i)
                    depot.items[depot.size++] = mine.items[i];
            }
            std::free(mine.items);
            mine = Stack{};
        }
        lists.gone = true;
    }
};
thread_local Returner t_returner;

void arm(Lists& lists)
{
    // Naming the thread-local object constructs it for this thread and schedules its destructor.
    static_cast<void>(&t_returner);
    lists.armed = true;
}

// Refills an empty stack of this thread: the depot's blocks of that class when it has some (the
// two arrays swap), a fresh slab's otherwise.
bool refill(Stack& stack, std::size_t sizeClass)
{
    {
        DepotLock lock;
        Stack& depot = g_depot.stacks[sizeClass];
        if (depot.size != 0) {
            std::swap(stack, depot);
            return true;
        }
    }
    return carve(stack, sizeClass);
}

} // namespace component_memory

void* take(std::size_t size)
{
    using namespace component_memory;
    const std::size_t sizeClass = classOf(size);
    Lists& lists = t_lists;
    if (!lists.gone) {
        Stack& stack = lists.stacks[sizeClass];
        if (stack.size == 0) {
            if (!lists.armed)
                arm(lists);
            if (!refill(stack, sizeClass))
                throw std::bad_alloc();
        }
        return stack.items[--stack.size];
    }
    // The thread is ending: its blocks went to the depot; serve from there.
    DepotLock lock;
    Stack& depot = g_depot.stacks[sizeClass];
    if (depot.size == 0 && !carve(depot, sizeClass))
        throw std::bad_alloc();
    return depot.pop();
}

void give(void* block, std::size_t size) noexcept
{
    using namespace component_memory;
    const std::size_t sizeClass = classOf(size);
    Lists& lists = t_lists;
    if (!lists.gone) {
        if (!lists.armed)
            arm(lists);
        lists.stacks[sizeClass].push(block);
        return;
    }
    DepotLock lock;
    g_depot.stacks[sizeClass].push(block);
}

bool componentsPooled() { return VANDREL_COMPONENT_POOL != 0; }

} // namespace components::memory

namespace components {

void* Component::operator new(std::size_t size)
{
#if VANDREL_COMPONENT_POOL
    if (size <= memory::kLargestPooled)
        return memory::take(size);
#endif
    return ::operator new(size);
}

void Component::operator delete(void* block, std::size_t size) noexcept
{
#if VANDREL_COMPONENT_POOL
    if (size <= memory::kLargestPooled) {
        memory::give(block, size);
        return;
    }
#endif
    ::operator delete(block, size);
}

void* Component::operator new(std::size_t size, std::align_val_t alignment)
{
    return ::operator new(size, alignment);
}

void Component::operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept
{
    ::operator delete(block, size, alignment);
}

} // namespace components
