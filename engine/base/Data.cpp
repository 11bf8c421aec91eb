/*
 * Manages one block from the C allocator together with the number of bytes in use and the block's
 * size. Copies are deep, while moves and swaps pass on just the pointer and the two counts. Copy
 * assignment builds on the copy constructor and swap, and move assignment and the destructor free
 * the old block through clear.
 */
#include "base/Data.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ax {

Data::Data(const Data& other)
{
    if (other._bytes && other._size >= 1) {
        const auto size = static_cast<std::size_t>(other._size);
        _bytes = static_cast<std::uint8_t*>(std::malloc(size));
        if (!_bytes)
            throw std::bad_alloc();
        std::memcpy(_bytes, other._bytes, size);
        _size = other._size;
        _capacity = size;
    }
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)),
      _capacity(std::exchange(other._capacity, 0))
{
}

Data& Data::operator=(const Data& other)
{
    // The copy is made first, so a failed allocation throws before this buffer has changed; the
    // old block is freed with the local copy.
    if (this != &other) {
        Data copy(other);
        swap(copy);
    }
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        clear();
        swap(other);
    }
    return *this;
}

Data::~Data() { clear(); }

std::uint8_t* Data::resize(std::size_t size)
{
    // With a capacity of 100, resize(40) only lowers the size, while resize(150) reallocates,
    // keeping the old bytes and leaving the added ones uninitialised.
    if (_capacity < size) {
        auto* grown = static_cast<std::uint8_t*>(std::realloc(_bytes, size));
        if (!grown)
            throw std::bad_alloc();
        _bytes = grown;
        _capacity = size;
    }
    _size = static_cast<std::int64_t>(size);
    return _bytes;
}

void Data::fastSet(std::uint8_t* bytes, std::size_t size)
{
    // Adopting over a held block would leak it.
    if (_bytes && _bytes != bytes)
        std::free(_bytes);
    _bytes = bytes;
    _size = static_cast<std::int64_t>(size);
    _capacity = size;
}

std::uint8_t* Data::takeBuffer(std::int64_t* size)
{
    if (size)
        *size = _size;
    std::uint8_t* bytes = _bytes;
    _bytes = nullptr;
    _size = 0;
    _capacity = 0;
    return bytes;
}

void Data::swap(Data& other) noexcept
{
    if (this == &other)
        return;
    std::swap(_bytes, other._bytes);
    std::swap(_size, other._size);
    std::swap(_capacity, other._capacity);
}

void Data::clear()
{
    _size = 0;
    if (_bytes) {
        std::free(_bytes);
        _bytes = nullptr;
        _capacity = 0;
    }
}

} // namespace ax
