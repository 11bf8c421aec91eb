// Compares a drawn picture with a reference picture of the repository, pixel by pixel within a
// tolerance, and can write a picture of where they differ.
#pragma once

#include "platform/linux/view/Drawable.h"
#include "renderer/Image.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vdl::test {

// Each channel of each pixel of `image`, averaged over the square of (2 radius + 1) pixels round
// it, the edge pixels standing in for those beyond the edges (radius 0: the channels themselves).
// The square's sum is separable, so it is taken along the rows and then down the columns with a
// running window: the test programs are compiled without optimisation, and the direct sum of 25
// samples per channel took longer than drawing the picture.
inline std::vector<int> softenedChannels(const ax::Image& image, int radius)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    const int channels = static_cast<int>(image.getDataLen() / static_cast<size_t>(width * height));
    const unsigned char* data = image.getData();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    std::vector<int> out(data, data + count);
    if (radius <= 0)
        return out;
    const int rowStride = width * channels;
    // One line of `length` values `step` apart, summed over a window of 2 radius + 1 clamped to it.
    std::vector<int> copy(static_cast<size_t>(std::max(width, height)));
    auto sumAlong = [radius, line = copy.data()](int* first, int length, int step) {
        for (int i = 0; i < length; ++i)
            line[i] = first[i * step];
        int sum = 0;
        for (int d = -radius; d <= radius; ++d)
            sum += line[std::clamp(d, 0, length - 1)];
        for (int i = 0; i < length; ++i) {
            first[i * step] = sum;
            const int ahead = i + radius + 1 < length ? i + radius + 1 : length - 1;
            const int behind = i - radius > 0 ? i - radius : 0;
            sum += line[ahead] - line[behind];
        }
    };
    for (int y = 0; y < height; ++y)
        for (int c = 0; c < channels; ++c)
            sumAlong(out.data() + y * rowStride + c, width, channels);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c)
            sumAlong(out.data() + x * channels + c, height, rowStride);
    const int n = (2 * radius + 1) * (2 * radius + 1);
    int* values = out.data();
    for (size_t i = 0; i < count; ++i)
        values[i] /= n;
    return out;
}

// How many pixels of the two pictures differ by more than `levels` in some channel, each channel
// first averaged over the square of (2 radius + 1) pixels round it (softenedChannels); -1 when
// their sizes or formats differ or one cannot be read. With `differencePath`, a picture of the
// differences is written there: differing pixels red, the others a faded grey of the drawn one.
inline int comparePictures(const std::string& drawn, const std::string& reference, int levels,
    const std::string& differencePath, int radius)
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
        const std::vector<int> mine = softenedChannels(*got, radius);
        const std::vector<int> theirs = softenedChannels(*want, radius);
        ax::Drawable difference;
        if (!differencePath.empty())
            difference.resize(width, height);
        off = 0;
        const int* a = mine.data();
        const int* b = theirs.data();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, a += channels, b += channels) {
                int most = 0;
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const int d = a[c] > b[c] ? a[c] - b[c] : b[c] - a[c];
                    most = d > most ? d : most;
                    sum += c < 3 ? a[c] : 0;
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
    return comparePictures(drawn, reference, levels, differencePath, 0);
}

// The same for a picture drawn at another resolution and scaled to the reference's size, whose
// edges and thin lines fall between pixels differently: both pictures are first averaged over
// squares of (2 radius + 1) pixels, so that a line's blur counts as the line and only what moved
// or changed differs.
inline int pixelsOffSoftened(const std::string& drawn, const std::string& reference, int levels, int radius,
    const std::string& differencePath = std::string())
{
    return comparePictures(drawn, reference, levels, differencePath, radius);
}

// A drawn picture against its reference in the repository: with `update` the drawing first becomes
// the reference; when more than `mostOff` pixels differ (or no reference of the same size exists)
// the drawing and the differences are kept in `failures` as <stem>-actual.png and
// <stem>-difference.png. `radius` 0 compares pixel for pixel, else softened as pixelsOffSoftened.
// The pixels off, negative without a reference of the same size.
inline int compareWithReference(const std::string& drawn, const std::string& reference, bool update,
    const std::string& failures, const std::string& stem, int levels, int radius, int mostOff)
{
    if (update) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        std::filesystem::copy_file(drawn, reference, std::filesystem::copy_options::overwrite_existing);
    }
    const int off = comparePictures(drawn, reference, levels, std::string(), radius);
    if (off < 0 || off > mostOff) {
        std::filesystem::create_directories(failures);
        std::filesystem::copy_file(drawn, failures + stem + "-actual.png", std::filesystem::copy_options::overwrite_existing);
        comparePictures(drawn, reference, levels, failures + stem + "-difference.png", radius);
    }
    return off;
}

} // namespace vdl::test
