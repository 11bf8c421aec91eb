// Base of every per-entity data class. A component has no data of its own; each class says which
// of its fields count for equality (saves leave out components equal to the blueprint's).
#pragma once

#include "components/ComponentType.h"

#include <cstddef>
#include <memory>
#include <new>

namespace components {

class Component {
public:
    virtual ~Component() = default;

    // The component's type.
    virtual ComponentType type() const = 0;
    // A new component of the same class with equal content.
    virtual std::unique_ptr<Component> clone() const = 0;
    // Whether `other` (of the same type) has the same saved content.
    virtual bool equals(const Component& other) const = 0;

    // Components come from per-size free lists kept for reuse (components/ComponentMemory.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // A component aligned beyond the free lists' 16 bytes: without these, C++ would fall back on the
    // unaligned form above for it.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;
};

} // namespace components
