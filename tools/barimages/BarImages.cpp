// Writes the scroll bar's built-in pictures as PNG bytes into a C++ source file:
//   vandrel_barimages OUTPUT.cpp
// The half disc is white with its alpha the share of each pixel the disc covers (sampled 8 × 8
// per pixel), its flat edge along the bottom row; the strip is opaque white.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Pixels are four bytes each in RGBA order, row by row from the top. encode() steps through rgba
// by width and height without checking its size, so it must hold width * height * 4 bytes.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
};

Picture halfDisc() {
    constexpr int kWidth = 12;
    constexpr int kHeight = 6;
    constexpr int kSamples = 8;
    const double radius = kWidth / 2.0;
    // All channels start at 255, so the loop only has to set alpha, and even fully transparent
    // pixels stay white.
    Picture picture{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4, 255)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int inside = 0;
            // Samples sit in the middle of their cells, so none falls on the flat edge: the lowest
            // has py = 6 - (5 + 7.5 / 8) = 0.0625.
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Rows count down from the top; the disc's centre is the bottom edge's middle.
                    const double px = x + (sx + 0.5) / kSamples - radius;
                    const double py = kHeight - (y + (sy + 0.5) / kSamples);
                    if (px * px + py * py <= radius * radius) {
                        ++inside;
                    }
                }
            }
            // With 32 of 64 samples inside, 127.5 rounds to 128; the top left pixel has none
            // inside and gets 0.
            picture.rgba[(y * kWidth + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(255.0 * inside / (kSamples * kSamples)));
        }
    }
    return picture;
}

Picture strip() { return Picture{12, 1, std::vector<std::uint8_t>(12 * 4, 255)}; }

// libpng calls this with successive pieces of the file, so each piece goes at the end of the
// vector that encode() registered.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> encode(const Picture& picture) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call jumps back here. The empty result is what main() takes as
    // failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The callback has to be in place before png_write_info, which already produces output.
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(picture.rgba.data() + y * picture.width * 4));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The extern is needed because a const at namespace scope is otherwise private to its source file
// in C++. A new line starts at bytes 0, 16, 32 and so on.
std::string array(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::string text = "extern const unsigned char " + std::string(name) + "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(bytes[i]) + ",";
    }
    text += "\n};\nextern const std::size_t " + std::string(name) + "Size = " + std::to_string(bytes.size()) + ";\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vandrel_barimages OUTPUT.cpp\n");
        return 2;
    }
    // Both pictures are encoded before the output is opened, so an encoding failure leaves an
    // existing file as it was.
    const std::vector<std::uint8_t> disc = encode(halfDisc());
    const std::vector<std::uint8_t> body = encode(strip());
    if (disc.empty() || body.empty()) {
        std::fprintf(stderr, "vandrel_barimages: PNG encoding failed\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by tools/barimages: the scroll bar's built-in pictures as PNG files.\n"
           "#include <cstddef>\n\nnamespace ax::ui::barimages {\n\n"
        << array("kHalfCircle", disc) << "\n"
        << array("kBody", body) << "\n}  // namespace ax::ui::barimages\n";
    return out.good() ? 0 : 1;
}
