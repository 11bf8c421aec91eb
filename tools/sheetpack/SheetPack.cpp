// vandrel_sheetpack: packs sprite sheets (a PNG and a property list in the plist sheet format 2)
// from a table of generated pictures, at build time.
//
//   vandrel_sheetpack TABLE OUTPUT_FOLDER
//
// The table, one directive a line ('#' starts a comment):
//   sheet NAME                         starts the sheet NAME.png / NAME.plist
//   frame NAME W H FILL [EDGE]         a W x H picture of colour FILL with a one-pixel border of
//                                      colour EDGE (colours as RRGGBBAA in hexadecimal)
//   frames PREFIX COUNT W H FILL       COUNT pictures named PREFIX0000.png, PREFIX0001.png, ...
//                                      whose fill colour steps with the index
// Frames are packed in rows, tallest first, one pixel apart, into a sheet as wide as the square
// root of their area (at least the widest frame). Nothing is ever rotated or trimmed.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A picture to be drawn and where it goes. readTable fills in the name, size and colours; x and y
// stay 0 until pack sets them, and writeSheet then reads them twice, for the pixels and for the
// property list, so both agree on the position.
struct Frame {
    std::string name;
    int width = 0;
    int height = 0;
    // Red is in the top byte and alpha in the lowest, the order in which the table spells a
    // colour.
    uint32_t fill = 0;
    uint32_t edge = 0;
    // Tells a frame without an edge from one whose edge colour is 00000000, which is a valid
    // transparent border.
    bool hasEdge = false;
    int x = 0;
    int y = 0;
};

struct Sheet {
    std::string name;
    std::vector<Frame> frames;
};

// Takes exactly eight characters, and strtoul must stop at the very end of them: FF8000FF gives
// 0xFF8000FF, while FF80G0FF stops at the G and fails. The colour may be overwritten even when the
// result is false.
bool parseColour(const std::string& text, uint32_t& colour) {
    if (text.size() != 8) {
        return false;
    }
    char* end = nullptr;
    colour = static_cast<uint32_t>(std::strtoul(text.c_str(), &end, 16));
    return end == text.c_str() + 8;
}

// Reads the whole table before anything is written, so a bad line stops the run with no sheet
// produced. On failure the list may hold the sheets read so far, and main drops it.
bool readTable(const std::string& path, std::vector<Sheet>& sheets) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "vandrel_sheetpack: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            // The cut comes before the words are split, so a '#' inside a name ends the line too.
            // A line left blank is skipped below but still counted, which keeps the reported
            // numbers right.
            line.resize(hash);
        }
        std::istringstream words(line);
        std::string directive;
        if (!(words >> directive)) {
            continue;
        }
        // Reports the line without its comment and returns false, so that a caller can write
        // "return bad()".
        auto bad = [&] {
            std::cerr << path << ":" << number << ": cannot read '" << line << "'\n";
            return false;
        };
        if (directive == "sheet") {
            Sheet sheet;
            if (!(words >> sheet.name)) {
                return bad();
            }
            sheets.push_back(sheet);
            continue;
        }
        // A frame needs a sheet to belong to; this check is what makes sheets.back() valid further
        // down.
        if (sheets.empty()) {
            return bad();
        }
        if (directive == "frame") {
            Frame frame;
            std::string fill;
            std::string edge;
            if (!(words >> frame.name >> frame.width >> frame.height >> fill) || !parseColour(fill, frame.fill) ||
                frame.width <= 0 || frame.height <= 0 || frame.width > 4096 || frame.height > 4096) {
                return bad();
            }
            // The edge is optional: a missing word leaves hasEdge false, but a word that is there
            // must be a good colour.
            if (words >> edge) {
                if (!parseColour(edge, frame.edge)) {
                    return bad();
                }
                frame.hasEdge = true;
            }
            sheets.back().frames.push_back(frame);
        } else if (directive == "frames") {
            std::string prefix;
            std::string fill;
            int count = 0;
            Frame frame;
            if (!(words >> prefix >> count >> frame.width >> frame.height >> fill) || !parseColour(fill, frame.fill) ||
                count <= 0 || count > 100000 || frame.width <= 0 || frame.height <= 0) {
                return bad();
            }
            // The index is padded to four digits, and 10000 and above simply take more. Red and
            // green are replaced for index 0 as well, while blue and alpha come from the table:
            // with fill 112233FF, index 1 gets red 37 and green 91, so 255B33FF, and index 7 wraps
            // to 3 and 125, so 037D33FF.
            for (int i = 0; i < count; ++i) {
                char name[32];
                std::snprintf(name, sizeof(name), "%04d.png", i);
                Frame copy = frame;
                copy.name = prefix + name;
                // Steps of the red and green channels keep neighbours apart.
                copy.fill = (frame.fill & 0x0000FFFFu) | (static_cast<uint32_t>((i * 37) % 256) << 24) |
                            (static_cast<uint32_t>((i * 91) % 256) << 16);
                sheets.back().frames.push_back(copy);
            }
        } else {
            return bad();
        }
    }
    return true;
}

// Places the frames; returns the sheet's size.
void pack(Sheet& sheet, int& width, int& height) {
    long long area = 0;
    int widest = 0;
    for (const Frame& frame : sheet.frames) {
        // Each frame is counted with its one-pixel gap, in long long because the product and the
        // sum can outgrow an int.
        area += static_cast<long long>(frame.width + 1) * (frame.height + 1);
        widest = std::max(widest, frame.width);
    }
    // Four frames of 10 x 10 count 4 * 121 = 484, so the width is 22. They go to x 0 and 11 in
    // rows at y 0 and 11, and the height is 21.
    width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)))));
    // Pointers are sorted instead of the frames, so the vector keeps the table's order for the
    // property list. They hold only while the vector isn't resized.
    std::vector<Frame*> order;
    for (Frame& frame : sheet.frames) {
        order.push_back(&frame);
    }
    // Being stable, the sort leaves frames of equal height in table order, so the same table gives
    // the same layout.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) { return a->height > b->height; });
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (Frame* frame : order) {
        // The gap after the last frame needn't fit, so a frame may end exactly at the sheet's
        // edge. A row is never closed while empty.
        if (x > 0 && x + frame->width > width) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        frame->x = x;
        frame->y = y;
        x += frame->width + 1;
        rowHeight = std::max(rowHeight, frame->height);
    }
    height = y + rowHeight;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in any later png call
    // ends in this one clean-up. It must therefore come before those calls.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        // Rows are tightly packed, four bytes a pixel, with no padding between them.
        png_write_row(png, pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show only here.
    return std::fclose(file) == 0;
}

// Draws and writes one sheet, the image first; if that fails, no property list is written. The
// sheet must have frames, which main checks.
bool writeSheet(Sheet& sheet, const std::string& folder) {
    int width = 0;
    int height = 0;
    pack(sheet, width, height);
    // Zero bytes make the gaps and unused corners fully transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (const Frame& frame : sheet.frames) {
        for (int row = 0; row < frame.height; ++row) {
            for (int column = 0; column < frame.width; ++column) {
                const bool border = row == 0 || column == 0 || row == frame.height - 1 || column == frame.width - 1;
                const uint32_t colour = border && frame.hasEdge ? frame.edge : frame.fill;
                uint8_t* pixel = pixels.data() +
                                 (static_cast<size_t>(frame.y + row) * static_cast<size_t>(width) + static_cast<size_t>(frame.x + column)) * 4;
                // Shifting gives the bytes in red, green, blue, alpha order whatever the machine's
                // byte order.
                pixel[0] = static_cast<uint8_t>(colour >> 24);
                pixel[1] = static_cast<uint8_t>(colour >> 16);
                pixel[2] = static_cast<uint8_t>(colour >> 8);
                pixel[3] = static_cast<uint8_t>(colour);
            }
        }
    }
    const std::string image = sheet.name + ".png";
    if (!writePng(folder + "/" + image, width, height, pixels)) {
        std::cerr << "vandrel_sheetpack: cannot write " << folder << "/" << image << "\n";
        return false;
    }
    std::ofstream out(folder + "/" + sheet.name + ".plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Frames are listed in table order, not packing order. As each is stored whole, its source
    // rectangle and source size just repeat its width and height; a 10 x 10 frame at x 11 gets
    // {{11,0},{10,10}}.
    for (const Frame& frame : sheet.frames) {
        out << "        <key>" << frame.name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << frame.x << "," << frame.y << "},{" << frame.width
            << "," << frame.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << frame.width << "," << frame.height
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << frame.width << "," << frame.height
            << "}</string>\n        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
           "        <key>format</key>\n        <integer>2</integer>\n"
           "        <key>size</key>\n        <string>{"
        << width << "," << height
        << "}</string>\n"
           "        <key>textureFileName</key>\n        <string>"
        << image << "</string>\n    </dict>\n</dict>\n</plist>\n";
    // A failed opening leaves the stream in a failed state, so it is caught here too.
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage and 1 for a table or sheet that fails. It stops at the first failing
// sheet, and those written before it stay in the folder.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vandrel_sheetpack TABLE OUTPUT_FOLDER\n";
        return 2;
    }
    std::vector<Sheet> sheets;
    if (!readTable(argv[1], sheets)) {
        return 1;
    }
    for (Sheet& sheet : sheets) {
        // A sheet without frames would have a size of 0 x 0, which PNG doesn't allow, so it counts
        // as a failure before any file is opened.
        if (sheet.frames.empty() || !writeSheet(sheet, argv[2])) {
            std::cerr << "vandrel_sheetpack: sheet '" << sheet.name << "' not written\n";
            return 1;
        }
    }
    return 0;
}
