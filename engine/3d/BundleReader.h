// ax::BundleReader: a cursor over the bytes of a binary model (not owned). Reads count whole
// elements only, so a value cut short at the end of the data never counts as read.
#pragma once

#include "base/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ax {

class Mat4;

class BundleReader : public Object {
public:
    BundleReader() = default;
    ~BundleReader() override = default;

    /// Attaches `length` bytes at `buffer`; the position goes to 0.
    void init(const char* buffer, std::int64_t length);
    /// Copies up to `count` elements of `size` bytes into `destination` and returns how many
    /// whole elements it copied; 0 without buffer or at the end.
    std::size_t read(void* destination, std::size_t size, std::size_t count);
    /// Moves the position: origin 0 from the start, 1 from here, 2 from the end. False without
    /// buffer, for another origin, or for a position before the start (then nothing moves). A
    /// position past the end is kept; reads there give 0.
    bool seek(std::int32_t offset, int origin);
    /// A uint32 length, then that many bytes; empty when fewer than four bytes are left, for a
    /// length of 0, or for a length larger than what is left (the length word is consumed).
    std::string readString();
    /// Sixteen floats, column-major; false unless all sixteen are there.
    bool readMatrix(Mat4* matrix);
    /// Reads one little-endian value; false when it is not wholly there.
    template <typename T>
    bool read(T* value) { return read(value, sizeof(T), 1) == 1; }

    std::int64_t tell() const { return _position; }
    std::int64_t length() const { return _length; }
    /// Bytes from the position to the end (0 past the end).
    std::int64_t remaining() const { return _position < _length ? _length - _position : 0; }
    /// True when `count` items of at least `minimumBytes` each could still follow.
    bool canHold(std::uint64_t count, std::uint64_t minimumBytes) const
    {
        return minimumBytes == 0 || count <= static_cast<std::uint64_t>(remaining()) / minimumBytes;
    }

private:
    std::int64_t _position = 0;
    std::int64_t _length = 0;
    const char* _buffer = nullptr;
};

} // namespace ax
