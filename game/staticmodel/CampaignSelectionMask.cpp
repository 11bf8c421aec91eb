/*
 * Loads a bit mask of map cells and tests points against it. Both constructors end in read, which
 * fills the origin, the size and one flag per bit; contains then converts a point to a cell, makes
 * it relative to the origin and looks up its flag. Data shorter than the header leaves all fields
 * at zero, so the rectangle is empty and every point is outside.
 */
#include "staticmodel/CampaignSelectionMask.h"

#include "utils/Files.h"
#include "utils/Log.h"

#include <cmath>

namespace staticmodel {

namespace {

constexpr std::size_t kHeaderSize = 16;

int32_t readLittleEndian32(const unsigned char* bytes)
{
    // Each byte is widened to unsigned before shifting, since shifting a high byte into the sign
    // bit of an int is trouble; the result doesn't depend on the machine's byte order.
    const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
        uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

} // namespace

CampaignSelectionMask::CampaignSelectionMask(const std::string& path)
{
    std::size_t size = 0;
    const vdl::utils::MallocBuffer data = vdl::utils::readBinaryFile(path, size);
    if (!data) {
        logger_log(LOGGER_WARNING, "CampaignSelectionMask: could not read '%s'", path.c_str());
        return;
    }
    read(data.get(), size, path);
}

CampaignSelectionMask::CampaignSelectionMask(const unsigned char* data, std::size_t size, const std::string& name)
{
    read(data, size, name);
}

void CampaignSelectionMask::read(const unsigned char* data, std::size_t size, const std::string& name)
{
    if (size < kHeaderSize) {
        logger_log(LOGGER_WARNING, "CampaignSelectionMask: '%s' holds %zu bytes, too few for its header", name.c_str(),
            size);
        return;
    }
    m_originX = readLittleEndian32(data);
    m_originY = readLittleEndian32(data + 4);
    m_width = readLittleEndian32(data + 8);
    m_height = readLittleEndian32(data + 12);

    // Whole bytes are unpacked, so spare bits may follow the last cell: 10 x 3 cells need 30 bits,
    // and four bytes give 32.
    m_bits.reserve((size - kHeaderSize) * 8);
    for (std::size_t i = kHeaderSize; i < size; ++i)
        for (int bit = 0; bit < 8; ++bit)
            m_bits.push_back((data[i] >> bit) & 1u);

    // Multiplied in 64 bits because two large 32-bit sizes would overflow an int. A bad size is
    // only reported here; contains does the refusing.
    const int64_t needed = int64_t(m_width) * int64_t(m_height);
    if (m_width < 0 || m_height < 0)
        logger_log(LOGGER_WARNING, "CampaignSelectionMask: '%s' has a negative size %d x %d", name.c_str(), m_width,
            m_height);
    else if (int64_t(m_bits.size()) < needed)
        logger_log(LOGGER_WARNING, "CampaignSelectionMask: '%s' holds %zu bits of the %lld its %d x %d cells need",
            name.c_str(), m_bits.size(), static_cast<long long>(needed), m_width, m_height);
}

bool CampaignSelectionMask::contains(float x, float y) const
{
    // Truncation goes toward zero, so x = 7 gives cell 1, while x = 3 and x = -3 both give cell 0.
    const float cellX = std::trunc(x * 0.25f);
    const float cellY = std::trunc(y * 0.25f);
    // Beyond any 32-bit cell (or not a number): outside, without an out-of-range conversion.
    constexpr float kLimit = 4294967296.0f;
    if (!(std::fabs(cellX) < kLimit && std::fabs(cellY) < kLimit))
        return false;
    // Widened so that an origin near the integer limits can't overflow the subtraction.
    const int64_t column = int64_t(cellX) - m_originX;
    const int64_t row = int64_t(cellY) - m_originY;
    if (column < 0 || column >= m_width || row < 0 || row >= m_height)
        return false;
    // Guards the index below against a file that ended early, whose short bit list is still kept.
    if (int64_t(m_bits.size()) < int64_t(m_width) * int64_t(m_height))
        return false;
    // Rows follow each other without padding to whole bytes: with width 10, column 3 of row 2 is
    // bit 23, the top bit of the third byte after the header.
    return m_bits[std::size_t(column + int64_t(m_width) * row)];
}

} // namespace staticmodel
