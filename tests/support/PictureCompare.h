// Compares a drawn picture with a reference picture of the repository, pixel by pixel within a
// tolerance, and can write a picture of where they differ.
#pragma once

#include "platform/linux/view/Drawable.h"
#include "renderer/Image.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vdl::test {

// How many pixels of the two pictures differ by more than `levels` in some channel; -1 when their
// sizes or formats differ or one cannot be read. With `differencePath`, a picture of the
// differences is written there: differing pixels red, the others a faded grey of the drawn one.
// Each channel of each pixel is compared through `sample` (data, width, height, channels, x, y,
// channel), which may look at the pixels round it.
template <typename Sample>
int comparePictures(const std::string& drawn, const std::string& reference, int levels,
    const std::string& differencePath, Sample sample)
{
    auto* got = new ax::Image();
    auto* want = new ax::Image();
    int off = -1;
    if (got->initWithImageFile(drawn) && want->initWithImageFile(reference) && got->getWidth() == want->getWidth() &&
        got->getHeight() == want->getHeight() && got->getPixelFormat() == want->getPixelFormat() &&
        got->getDataLen() == want->getDataLen()) {
        const int width = got->getWidth();
        const int height = got->getHeight();
        const int channels = static_cast<int>(got->getDataLen() / static_cast<size_t>(width * height));
        ax::Drawable difference;
        if (!differencePath.empty())
            difference.resize(width, height);
        off = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int most = 0;
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const int mine = sample(got->getData(), width, height, channels, x, y, c);
                    most = std::max(most, std::abs(mine - sample(want->getData(), width, height, channels, x, y, c)));
                    sum += c < 3 ? mine : 0;
                }
                off += most > levels ? 1 : 0;
                if (!differencePath.empty()) {
                    const auto grey = static_cast<uint8_t>(192 + sum / 12);
                    if (most > levels)
                        difference.setPixel(x, y, 255, 0, 0, 255);
                    else
                        difference.setPixel(x, y, grey, grey, grey, 255);
                }
            }
        std::string error;
        if (!differencePath.empty())
            difference.savePng(differencePath, error);
    }
    got->release();
    want->release();
    return off;
}

inline int pixelsOff(const std::string& drawn, const std::string& reference, int levels,
    const std::string& differencePath = std::string())
{
    return comparePictures(drawn, reference, levels, differencePath,
        [](const unsigned char* data, int width, int, int channels, int x, int y, int c) {
            return static_cast<int>(data[(y * width + x) * channels + c]);
        });
}

// The same for a picture drawn at another resolution and scaled to the reference's size, whose
// edges and thin lines fall between pixels differently: both pictures are first averaged over
// squares of (2 radius + 1) pixels, so that a line's blur counts as the line and only what moved
// or changed differs.
inline int pixelsOffSoftened(const std::string& drawn, const std::string& reference, int levels, int radius,
    const std::string& differencePath = std::string())
{
    return comparePictures(drawn, reference, levels, differencePath,
        [radius](const unsigned char* data, int width, int height, int channels, int x, int y, int c) {
            int sum = 0;
            int count = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int px = std::clamp(x + dx, 0, width - 1);
                    const int py = std::clamp(y + dy, 0, height - 1);
                    sum += data[(py * width + px) * channels + c];
                    ++count;
                }
            return sum / count;
        });
}

} // namespace vdl::test
