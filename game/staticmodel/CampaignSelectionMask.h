// Which points of the campaign selection map belong to one campaign's region: a bit per 4 x 4
// map-unit cell over a rectangle of cells, read from a "map-<key>.dat" file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel {

class CampaignSelectionMask {
public:
    // Reads the file at `path`: four little-endian 32-bit integers (origin x, origin y, width,
    // height), then the bits, eight per byte, least significant first, row by row. A file that
    // can't be read or holds less than its header logs a warning and contains no point.
    explicit CampaignSelectionMask(const std::string& path);
    // The same from the bytes of such a file; `name` only labels the warnings.
    CampaignSelectionMask(const unsigned char* data, std::size_t size, const std::string& name);

    // Whether the map point (x, y) lies in a set cell. A mask whose bits don't cover its
    // rectangle never contains a point.
    bool contains(float x, float y) const;

    int32_t originX() const { return m_originX; }
    int32_t originY() const { return m_originY; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    std::size_t bitCount() const { return m_bits.size(); }

private:
    void read(const unsigned char* data, std::size_t size, const std::string& name);

    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<bool> m_bits;
};

} // namespace staticmodel
