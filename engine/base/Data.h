#pragma once

#include <cstddef>
#include <cstdint>

namespace ax {

/// An owned byte buffer. The block comes from the C allocator and is freed with free(), so a
/// malloc'ed block can be adopted (fastSet) and the block can be handed out (takeBuffer).
class Data {
public:
    /// An empty buffer with no block.
    Data() = default;
    /// A copy of other's bytes in a block of exactly their size (no block when other is empty).
    Data(const Data& other);
    /// Takes other's block; other becomes empty.
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    /// The bytes in use (may be null).
    std::uint8_t* getBytes() const { return _bytes; }
    /// The number of bytes in use.
    std::int64_t getSize() const { return _size; }
    /// The size of the block held.
    std::uint64_t getCapacity() const { return _capacity; }
    /// True when no bytes are in use.
    bool isNull() const { return _size == 0; }

    /// Sets the size, growing the block to exactly that size when it is too small (throws
    /// std::bad_alloc when it cannot); shrinking keeps the block. Returns the bytes.
    std::uint8_t* resize(std::size_t size);
    /// Adopts a block from malloc/calloc/realloc holding size bytes; a block held before is freed.
    void fastSet(std::uint8_t* bytes, std::size_t size);
    /// Hands the block to the caller (who frees it with free()) and becomes empty.
    std::uint8_t* takeBuffer(std::int64_t* size = nullptr);
    /// Exchanges the contents of the two buffers.
    void swap(Data& other) noexcept;
    /// Frees the block and becomes empty.
    void clear();

private:
    std::uint8_t* _bytes = nullptr;
    std::int64_t _size = 0;
    std::uint64_t _capacity = 0;
};

} // namespace ax
