// Where components live. A state load makes and a clear deletes tens of thousands of small
// components of a few dozen sizes; the general heap spends more on them than the load's own work,
// and scatters them, so walking them to delete touches a cache line per component. Components
// instead come from blocks of fixed sizes carved from large slabs and kept, once freed, for the
// next component of that size.
//
// Threads: any thread may make and delete components. Each thread keeps its own free blocks (no
// lock on the usual path); a block deleted on another thread than the one that made it joins the
// deleting thread's blocks. When a thread ends, its free blocks go to a shared depot that other
// threads draw from before carving new slabs. Slabs are never given back: the memory is held for
// the next load.
//
// Sanitizer builds leave components on the plain heap (see `componentsPooled`), so the address
// sanitizer still sees each component's lifetime; the pool itself is compiled and tested there
// too.
#pragma once

#include <cstddef>

namespace components::memory {

// The largest block the pool serves; larger requests go to the general heap.
constexpr std::size_t kLargestPooled = 512;
// Blocks come in multiples of this size, aligned to it.
constexpr std::size_t kGrain = 16;

// A block of at least `size` bytes (1..kLargestPooled), aligned to kGrain. Throws std::bad_alloc
// when no slab can be had.
void* take(std::size_t size);
// Gives back a block from `take`, with the same `size`.
void give(void* block, std::size_t size) noexcept;

// Whether components use the pool in this build (false under the address sanitizer).
bool componentsPooled();

} // namespace components::memory
