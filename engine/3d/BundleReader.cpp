/*
 * Moves one 64-bit position through a borrowed buffer: init attaches the bytes and rewinds, seek
 * places the position, and matrices, like the length word of a string, go through read.
 */
#include "3d/BundleReader.h"

#include "base/Mat4.h"

#include <cstring>

namespace ax {

void BundleReader::init(const char* buffer, std::int64_t length)
{
    _buffer = buffer;
    _length = length < 0 ? 0 : length;
    _position = 0;
}

std::size_t BundleReader::read(void* destination, std::size_t size, std::size_t count)
{
    if (_buffer == nullptr || _position >= _length || size == 0 || count == 0)
        return 0;
    const auto left = static_cast<std::uint64_t>(_length - _position);
    // Dividing instead of multiplying size by count cannot overflow. With 10 bytes left, a size of
    // 4 and a count of 3, two elements are copied, the position moves by 8 and two bytes remain.
    const std::uint64_t whole = left / size;
    const std::size_t taken = whole < count ? static_cast<std::size_t>(whole) : count;
    std::memcpy(destination, _buffer + _position, taken * size);
    _position += static_cast<std::int64_t>(taken * size);
    return taken;
}

bool BundleReader::seek(std::int32_t offset, int origin)
{
    if (_buffer == nullptr)
        return false;
    std::int64_t target = 0;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = _position + offset; break;
    case 2: target = _length + offset; break;
    default: return false;
    }
    if (target < 0)
        return false;
    _position = target;
    return true;
}

std::string BundleReader::readString()
{
    std::uint32_t length = 0;
    if (!read(&length) || length == 0 || length > static_cast<std::uint64_t>(remaining()))
        return {};
    std::string text(_buffer + _position, length);
    _position += length;
    return text;
}

bool BundleReader::readMatrix(Mat4* matrix)
{
    return read(matrix->m, 4, 16) == 16;
}

} // namespace ax
