// Draws the sample art from the table below, in the frame names of the art layout (README):
//   sd/core-ingame-5551-green.{plist,png}  ground tiles, second-layer overlays, hex-side strips,
//                                          trees
//   sd/static-items.{plist,png}            the static items of the sample battle
//   sd/<model>.{plist,png}                 unit counters, one standing frame per direction
//   sd/core-ingame-alpha{,-height,-fow}.*  the battle HUD's overlay shapes (white, drawn tinted by
//   sd/core-ingame-la8.*, core-ingame.*    the overlays): hex highlights, move-arrow pieces, the
//                                          off-screen arrow, height masks, fog tiles and blocks,
//                                          selection rings, the radar dot, the facing arrow; and
//                                          the HUD's buttons, pips, flags and points bars
//   sd/combat-panels.*                     the information panels' bars, icons, tally mark,
//                                          chance bar, arrows and modifier icons
//   sd/help/help.*, sd/help2-unit-images/* the weapons panels' help icons of the sample weapons
//                                          and the pictures of the sample mod's unit types
//   sd/help-dice.*, core-ingame-la8-ui-ax.* the event log's dice, the losses meters' bar and
//   sd/losses-meter-*.png                  cover, and the curved meters' textures
//   sd/core-start-4444/*                   the menus' side panels, side buttons and check boxes,
//                                          the campaign map's region icon
//   sd/core-ingame-4444/*                  the HUD's and panels' "core-ingame-4444/" frames again
//   sd/counters/*, sd/fog-*/*              the models' counters for the selected unit's panel, the
//                                          fog's drifting wisps (frame animations)
//   sd/score-screen-background-<o>-<c>/*   the score screens' pictures by outcome and side
//   sd/Default/Button_*.png                the plain button faces of screens built in code
//   sd/scenario-previews/*,                the sample scenarios' previews and the army builder's
//   sd/map-preview-random-map-core/*       map preview: landscapes from above
//   sd/armatures/flag.*                    the about window's flag: its pole and its cloth
//   sounds/victory.wav, sounds/defeat.wav  short tunes, and a button's click (sounds/click.wav)
// Every picture is plain geometry in flat colours; nothing is read from anywhere.
//
// Usage: vandrel_artgen <output folder>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
    uint8_t r, g, b, a;
};

// ---- The table ----

enum class Kind { Ground, Overlay, Rocks, Strip, Edge, Tree, Counter, Block, Roof, Cross, Bridge };

struct Entry {
    Kind kind;
    const char* name;   // frame base name (ground, overlay), hex-side name, model name
    int variants;       // ground and overlay variants, trees
    Rgba colour;
};

constexpr Entry kTerrain[] = {
    {Kind::Ground, "open", 3, {112, 150, 74, 255}},
    {Kind::Ground, "beach", 1, {214, 198, 140, 255}},
    {Kind::Ground, "water", 1, {64, 112, 176, 255}},
    {Kind::Ground, "impassable", 1, {110, 104, 96, 255}},
    {Kind::Ground, "blocked", 1, {70, 66, 60, 255}},
    {Kind::Overlay, "lightwoods", 3, {60, 110, 50, 90}},
    {Kind::Overlay, "mediumwoods", 3, {44, 92, 40, 120}},
    {Kind::Overlay, "densewoods", 3, {30, 72, 30, 150}},
    {Kind::Overlay, "marsh", 3, {90, 120, 110, 140}},
    {Kind::Overlay, "fields", 3, {200, 180, 90, 120}},
    {Kind::Rocks, "rocks", 3, {150, 140, 130, 255}},
    {Kind::Overlay, "impassable", 3, {80, 76, 70, 170}},
    {Kind::Strip, "road", 0, {150, 120, 80, 255}},
    {Kind::Strip, "trail", 0, {170, 150, 110, 255}},
    {Kind::Strip, "stream", 0, {70, 120, 190, 255}},
    {Kind::Edge, "edgeriver", 0, {56, 100, 170, 255}},
    {Kind::Edge, "hedge", 0, {40, 90, 36, 255}},
    {Kind::Edge, "farmwall", 0, {130, 126, 118, 255}},
    {Kind::Edge, "fence", 0, {120, 90, 60, 255}},
    {Kind::Edge, "defensivewall", 0, {90, 86, 80, 255}},
    {Kind::Tree, "tree", 3, {34, 80, 30, 255}},
};

// Static items: one frame each, named as the item specifications name them.
constexpr Entry kItems[] = {
    {Kind::Block, "static-items/farmhouse-base.png", 40, {150, 130, 100, 255}},
    {Kind::Block, "static-items/farmhouse.png", 22, {225, 215, 190, 255}},
    {Kind::Roof, "static-items/farmhouse-roof.png", 24, {170, 60, 40, 255}},
    {Kind::Block, "static-items/orchard-ground.png", 38, {130, 160, 80, 255}},
    {Kind::Tree, "static-items/orchard-trees.png", 2, {50, 100, 40, 255}},
    {Kind::Block, "static-items/windmill-base.png", 20, {140, 130, 120, 255}},
    {Kind::Block, "static-items/windmill.png", 12, {230, 225, 215, 255}},
    {Kind::Cross, "static-items/windmill-sails.png", 18, {90, 70, 50, 255}},
    // A road's bridge over a river along hex sides, centred on the side it crosses: one a road
    // axis, the number of the side the road leaves by (0 upper right, 1 right, 2 lower right).
    {Kind::Bridge, "static-items/bridge-0.png", 0, {150, 128, 96, 255}},
    {Kind::Bridge, "static-items/bridge-1.png", 1, {150, 128, 96, 255}},
    {Kind::Bridge, "static-items/bridge-2.png", 2, {150, 128, 96, 255}},
};

constexpr Entry kModels[] = {
    {Kind::Counter, "infantry", 6, {235, 235, 235, 255}},
    {Kind::Counter, "cavalry", 6, {235, 235, 235, 255}},
    {Kind::Counter, "artillery", 6, {235, 235, 235, 255}},
    {Kind::Counter, "general", 6, {235, 235, 235, 255}},
    {Kind::Counter, "tank", 6, {235, 235, 235, 255}},
};

// Tile of the tile set: 48 x 43 points, a pointy-topped hex of circumradius 24 scaled to 43 high.
constexpr int kTileWidth = 48;
constexpr int kTileHeight = 43;
constexpr int kCounter = 32;

// ---- Pictures ----

struct Picture {
    int width, height;
    std::vector<Rgba> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}
    void blend(int x, int y, Rgba c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        Rgba& p = pixels[static_cast<size_t>(y * width + x)];
        const float a = c.a / 255.0f;
        const float under = p.a / 255.0f * (1.0f - a);
        const float out = a + under;
        if (out <= 0.0f)
            return;
        p.r = static_cast<uint8_t>((c.r * a + p.r * under) / out);
        p.g = static_cast<uint8_t>((c.g * a + p.g * under) / out);
        p.b = static_cast<uint8_t>((c.b * a + p.b * under) / out);
        p.a = static_cast<uint8_t>(out * 255.0f);
    }
};

// Whether (x, y), from the tile's centre in pixels (y down), lies in the pointy-topped hex.
bool insideHex(float x, float y)
{
    const float u = std::fabs(x) / (kTileWidth / 2.0f);
    const float v = std::fabs(y) / (kTileHeight / 2.0f);
    return u <= 1.0f && v <= 1.0f - 0.5f * u;
}

// Corner k of the tile's hex from its centre, y down: 0 top, then anticlockwise on screen (1 upper
// left, 2 lower left, 3 bottom, 4 lower right, 5 upper right).
void corner(int k, float& x, float& y)
{
    constexpr float xs[6] = {0.0f, -1.0f, -1.0f, 0.0f, 1.0f, 1.0f};
    constexpr float ys[6] = {-1.0f, -0.5f, 0.5f, 1.0f, 0.5f, -0.5f};
    x = xs[k] * kTileWidth / 2.0f;
    y = ys[k] * kTileHeight / 2.0f;
}

void line(Picture& p, float ox, float oy, float x0, float y0, float x1, float y1, float thickness, Rgba c)
{
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int steps = static_cast<int>(length * 2.0f) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float cx = x0 + (x1 - x0) * t;
        const float cy = y0 + (y1 - y0) * t;
        for (int dy = -static_cast<int>(thickness); dy <= static_cast<int>(thickness); ++dy)
            for (int dx = -static_cast<int>(thickness); dx <= static_cast<int>(thickness); ++dx)
                if (dx * dx + dy * dy <= thickness * thickness)
                    p.blend(static_cast<int>(ox + cx) + dx, static_cast<int>(oy + cy) + dy, c);
    }
}

// Pseudo-random but fixed speckle, so variants differ.
float speckle(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
        static_cast<uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

void drawTile(Picture& p, int ox, int oy, const Entry& e, int variant)
{
    for (int y = 0; y < kTileHeight; ++y) {
        for (int x = 0; x < kTileWidth; ++x) {
            const float fx = x + 0.5f - kTileWidth / 2.0f;
            const float fy = y + 0.5f - kTileHeight / 2.0f;
            if (!insideHex(fx, fy))
                continue;
            const float s = speckle(x, y, variant + 7);
            Rgba c = e.colour;
            if (e.kind == Kind::Ground) {
                const int shade = static_cast<int>((s - 0.5f) * 18.0f);
                c.r = static_cast<uint8_t>(std::clamp(c.r + shade, 0, 255));
                c.g = static_cast<uint8_t>(std::clamp(c.g + shade, 0, 255));
                c.b = static_cast<uint8_t>(std::clamp(c.b + shade, 0, 255));
            } else if (s > 0.55f) {
                continue; // overlays are patchy
            }
            p.blend(ox + x, oy + y, c);
        }
    }
}

// Rocky ground: a few rounded boulders, lit from the upper left with a shadow at the lower right,
// scattered by the variant. Round lumps, never crossing strokes: a cross on the map marks a unit
// destroyed.
void drawRocks(Picture& p, int ox, int oy, const Entry& e, int variant)
{
    struct Boulder {
        float x, y, r;
    };
    const Boulder layouts[3][4] = {
        {{-10, -6, 5.5f}, {6, -9, 4.0f}, {2, 5, 6.5f}, {-13, 9, 3.5f}},
        {{-6, -10, 4.5f}, {9, -3, 6.0f}, {-8, 6, 5.0f}, {7, 10, 3.5f}},
        {{-12, 0, 4.0f}, {0, -8, 5.5f}, {10, 4, 5.0f}, {-2, 10, 4.0f}},
    };
    const Boulder* set = layouts[(variant - 1) % 3];
    const Rgba shadow{40, 36, 32, 110};
    for (int b = 0; b < 4; ++b) {
        const float bx = kTileWidth / 2.0f + set[b].x, by = kTileHeight / 2.0f + set[b].y, r = set[b].r;
        for (int y = 0; y < kTileHeight; ++y)
            for (int x = 0; x < kTileWidth; ++x) {
                const float dx = x + 0.5f - bx, dy = y + 0.5f - by;
                if (!insideHex(x + 0.5f - kTileWidth / 2.0f, y + 0.5f - kTileHeight / 2.0f))
                    continue;
                // The shadow a little below and to the right; the stone over it, flattened.
                if (std::hypot(dx - 1.5f, (dy - 1.5f) * 1.3f) < r)
                    p.blend(ox + x, oy + y, shadow);
                const float d = std::hypot(dx, dy * 1.3f);
                if (d >= r)
                    continue;
                // Lighter towards the upper left (screen rows grow downwards in the picture).
                const float light = std::clamp(0.5f - (dx + dy) / (2.0f * r) * 0.6f, 0.0f, 1.0f);
                const float k = 0.7f + 0.5f * light;
                p.blend(ox + x, oy + y, {static_cast<uint8_t>(std::min(255.0f, e.colour.r * k)),
                    static_cast<uint8_t>(std::min(255.0f, e.colour.g * k)),
                    static_cast<uint8_t>(std::min(255.0f, e.colour.b * k)), 255});
            }
    }
}

// Extends a ground tile by one pixel of its own colours round its hex, into the frame's corners
// and the sheet's padding: a tile drawn larger than its texture (a zoom above 1, a display of
// scale 2) samples between pixels, and without this its edges would fade into the transparent
// pixels beside them and let the background show as a line between tiles. Neighbouring tiles
// cover the ring.
void bleedTile(Picture& p, int ox, int oy)
{
    std::vector<std::pair<int, Rgba>> ring;
    for (int y = oy - 1; y <= oy + kTileHeight; ++y) {
        for (int x = ox - 1; x <= ox + kTileWidth; ++x) {
            if (x < 0 || y < 0 || x >= p.width || y >= p.height || p.pixels[static_cast<size_t>(y * p.width + x)].a != 0)
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < ox || ny < oy || nx >= ox + kTileWidth || ny >= oy + kTileHeight)
                        continue;
                    const Rgba& near = p.pixels[static_cast<size_t>(ny * p.width + nx)];
                    if (near.a == 255) {
                        ring.emplace_back(y * p.width + x, near);
                        found = true;
                    }
                }
            }
        }
    }
    for (const auto& [at, colour] : ring)
        p.pixels[static_cast<size_t>(at)] = colour;
}

void drawSide(Picture& p, int ox, int oy, const Entry& e, int side)
{
    // Rows go up on the map's layers, so side 0 (next row, right) is the upper right edge, and the
    // sides go clockwise on screen from there: edge s runs from corner (6 - s) % 6 to (5 - s) % 6.
    const float cx = ox + kTileWidth / 2.0f;
    const float cy = oy + kTileHeight / 2.0f;
    float x0, y0, x1, y1;
    corner((6 - side) % 6, x0, y0);
    corner((5 - side) % 6, x1, y1);
    if (e.kind == Kind::Strip)
        line(p, cx, cy, 0.0f, 0.0f, (x0 + x1) * 0.47f, (y0 + y1) * 0.47f, e.name[0] == 't' ? 1.0f : 2.0f, e.colour);
    else
        line(p, cx, cy, x0 * 0.94f, y0 * 0.94f, x1 * 0.94f, y1 * 0.94f, 2.0f, e.colour);
}

void drawTree(Picture& p, int ox, int oy, const Entry& e, int variant)
{
    const float r = 4.0f + static_cast<float>(variant);
    const float cx = ox + 8.0f, cy = oy + 8.0f;
    for (int y = -8; y < 8; ++y)
        for (int x = -8; x < 8; ++x)
            if (x * x + y * y <= r * r)
                p.blend(static_cast<int>(cx) + x, static_cast<int>(cy) + y,
                    Rgba{static_cast<uint8_t>(e.colour.r + (x < 0 ? 20 : 0)), e.colour.g, e.colour.b, 255});
}

void drawCounter(Picture& p, int ox, int oy, const Entry& e, int direction, int directions)
{
    // A counter block (light, so a side colour can tint it) with the symbol of its arm and an arrow
    // towards its facing.
    const Rgba edge{40, 40, 40, 255};
    for (int y = 8; y < 24; ++y)
        for (int x = 4; x < 28; ++x)
            p.blend(ox + x, oy + y, (y == 8 || y == 23 || x == 4 || x == 27) ? edge : e.colour);
    const std::string model = e.name;
    if (model == "infantry") {
        line(p, ox, oy, 5, 9, 26, 22, 0.5f, edge);
        line(p, ox, oy, 5, 22, 26, 9, 0.5f, edge);
    } else if (model == "cavalry") {
        line(p, ox, oy, 5, 22, 26, 9, 0.5f, edge);
    } else if (model == "artillery") {
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x)
                p.blend(ox + 16 + x, oy + 16 + y, edge);
    } else if (model == "general") {
        line(p, ox, oy, 8, 16, 24, 16, 1.0f, edge);
    } else {
        line(p, ox, oy, 10, 12, 22, 12, 0.5f, edge);
        line(p, ox, oy, 10, 20, 22, 20, 0.5f, edge);
    }
    const float angle = 2.0f * kPi * static_cast<float>(direction) / static_cast<float>(directions);
    line(p, ox + 16.0f, oy + 16.0f, 0.0f, 0.0f, std::cos(angle) * 15.0f, -std::sin(angle) * 15.0f, 1.0f,
        Rgba{200, 30, 30, 255});
}

// ---- Sheets ----

struct Frame {
    std::string name;
    int x, y, w, h;
};

bool writePng(const std::string& path, const Picture& p)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
        PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&p.pixels[static_cast<size_t>(y * p.width)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool writeSheet(const std::string& folder, const std::string& sheet, const Picture& p, const std::vector<Frame>& frames)
{
    std::ofstream out(folder + sheet + ".plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Frame& f : frames) {
        const std::string size = "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}";
        out << "<key>" << f.name << "</key>\n<dict>\n<key>frame</key><string>{{" << f.x << "," << f.y << "}," << size
            << "}</string>\n<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
            << "<key>sourceColorRect</key><string>{{0,0}," << size << "}</string>\n<key>sourceSize</key><string>"
            << size << "</string>\n</dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n<key>size</key><string>{"
        << p.width << "," << p.height << "}</string>\n<key>textureFileName</key><string>" << sheet
        << ".png</string>\n</dict>\n</dict>\n</plist>\n";
    out.close();
    return out.good() && writePng(folder + sheet + ".png", p);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool writeTileSheet(const std::string& folder)
{
    const std::string sheet = "core-ingame-5551-green";
    std::vector<Frame> frames;
    constexpr int kColumns = 10;
    int cell = 0;
    const auto next = [&](int w, int h, const std::string& name) {
        Frame f{sheet + "/" + name, (cell % kColumns) * (kTileWidth + 2), (cell / kColumns) * (kTileHeight + 2), w, h};
        ++cell;
        frames.push_back(f);
        return f;
    };
    // Lay every frame out first, then draw.
    struct Job {
        const Entry* entry;
        int index;
        Frame frame;
    };
    std::vector<Job> jobs;
    for (const Entry& e : kTerrain) {
        if (e.kind == Kind::Ground || e.kind == Kind::Overlay || e.kind == Kind::Rocks || e.kind == Kind::Tree) {
            for (int v = 1; v <= e.variants; ++v) {
                const bool tree = e.kind == Kind::Tree;
                jobs.push_back({&e, v, next(tree ? 16 : kTileWidth, tree ? 16 : kTileHeight, e.name + twoDigits(v) + ".png")});
            }
        } else {
            for (int side = 0; side < 6; ++side)
                jobs.push_back({&e, side, next(kTileWidth, kTileHeight, std::string(e.name) + "-" + std::to_string(side) + ".png")});
        }
    }
    const int rows = (cell + kColumns - 1) / kColumns;
    Picture p(kColumns * (kTileWidth + 2), rows * (kTileHeight + 2));
    for (const Job& job : jobs) {
        switch (job.entry->kind) {
        case Kind::Ground:
            drawTile(p, job.frame.x, job.frame.y, *job.entry, job.index);
            bleedTile(p, job.frame.x, job.frame.y);
            break;
        case Kind::Overlay: drawTile(p, job.frame.x, job.frame.y, *job.entry, job.index); break;
        case Kind::Rocks: drawRocks(p, job.frame.x, job.frame.y, *job.entry, job.index); break;
        case Kind::Strip:
        case Kind::Edge: drawSide(p, job.frame.x, job.frame.y, *job.entry, job.index); break;
        case Kind::Tree: drawTree(p, job.frame.x, job.frame.y, *job.entry, job.index); break;
        default: break;
        }
    }
    return writeSheet(folder, sheet, p, frames);
}

void drawItem(Picture& p, int ox, int oy, const Entry& e)
{
    const int cx = ox + kTileWidth / 2;
    const int cy = oy + kTileHeight / 2;
    const int half = e.variants / 2;
    switch (e.kind) {
    case Kind::Block:
        for (int y = -half; y < half; ++y)
            for (int x = -half; x < half; ++x)
                p.blend(cx + x, cy + y, e.colour);
        break;
    case Kind::Roof:
        for (int y = 0; y < half; ++y)
            for (int x = -y; x <= y; ++x)
                p.blend(cx + x, cy - half / 2 + y, e.colour);
        break;
    case Kind::Cross:
        line(p, cx, cy, -half, -half, half, half, 1.0f, e.colour);
        line(p, cx, cy, -half, half, half, -half, 1.0f, e.colour);
        break;
    case Kind::Bridge: {
        // Along the road: from the middle of the crossed side towards both hexes' centres, a deck
        // wider than the road with a darker parapet each side, over the river's line.
        float x0, y0, x1, y1;
        corner((6 - e.variants) % 6, x0, y0);
        corner((5 - e.variants) % 6, x1, y1);
        const float length = std::hypot((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        const float ax = (x0 + x1) * 0.5f / length, ay = (y0 + y1) * 0.5f / length;
        const float reach = length * 0.45f;
        const Rgba parapet{90, 76, 60, 255};
        for (const float side : {-3.5f, 3.5f})
            line(p, cx - ay * side, cy + ax * side, -ax * reach, -ay * reach, ax * reach, ay * reach, 1.0f, parapet);
        line(p, cx, cy, -ax * reach, -ay * reach, ax * reach, ay * reach, 2.5f, e.colour);
        break;
    }
    default:
        for (int k = 0; k < 5; ++k)
            for (int y = -3; y <= 3; ++y)
                for (int x = -3; x <= 3; ++x)
                    if (x * x + y * y <= 9)
                        p.blend(cx - 12 + k * 6 + x, cy + (k % 2 ? -6 : 6) + y, e.colour);
        break;
    }
}

bool writeItemSheet(const std::string& folder)
{
    std::vector<Frame> frames;
    const int count = static_cast<int>(sizeof kItems / sizeof kItems[0]);
    Picture p(count * (kTileWidth + 2), kTileHeight);
    for (int i = 0; i < count; ++i) {
        frames.push_back({kItems[i].name, i * (kTileWidth + 2), 0, kTileWidth, kTileHeight});
        drawItem(p, i * (kTileWidth + 2), 0, kItems[i]);
    }
    return writeSheet(folder, "static-items", p, frames);
}

bool writeModelSheet(const std::string& folder, const Entry& e)
{
    std::vector<Frame> frames;
    Picture p(e.variants * kCounter, kCounter);
    for (int d = 0; d < e.variants; ++d) {
        frames.push_back({std::string(e.name) + "/stand/" + twoDigits(d) + ".png", d * kCounter, 0, kCounter, kCounter});
        drawCounter(p, d * kCounter, 0, e, d, e.variants);
    }
    return writeSheet(folder, e.name, p, frames);
}

// ---- The battle HUD's shapes ----
// White pictures whose alpha is the shape; the overlays tint them. Hex shapes share the terrain
// tile's size, and the fog blocks cover 2 x 2 and 4 x 4 hexes of the sample map's spacing (48
// pixels a column, 32 a row).

struct HudFrame {
    std::string name;
    int w, h;
    std::function<void(Picture&, int, int)> draw; // at the frame's top-left corner
};

// The middle of hex side s (0 upper right, then clockwise on screen) from the tile's centre, y down.
void sideMiddle(int side, float& x, float& y)
{
    float x0, y0, x1, y1;
    corner((6 - side) % 6, x0, y0);
    corner((5 - side) % 6, x1, y1);
    x = (x0 + x1) * 0.5f;
    y = (y0 + y1) * 0.5f;
}

constexpr Rgba kWhite{255, 255, 255, 255};

Rgba whiteAlpha(float alpha)
{
    return Rgba{255, 255, 255, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)};
}

// Fills the tile's hex with the alpha `shade` gives for each pixel (offsets from the centre, y down).
void fillHex(Picture& p, int ox, int oy, const std::function<float(float, float)>& shade)
{
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            const float fx = x + 0.5f - kTileWidth / 2.0f;
            const float fy = y + 0.5f - kTileHeight / 2.0f;
            if (insideHex(fx, fy))
                p.blend(ox + x, oy + y, whiteAlpha(shade(fx, fy)));
        }
}

// How far (0 centre, 1 edge) a pixel lies towards side s.
float towardsSide(float fx, float fy, int side)
{
    float mx, my;
    sideMiddle(side, mx, my);
    return (fx * mx + fy * my) / (mx * mx + my * my);
}

// The fog tile of mask m: dark towards every side whose bit (weights 4, 8, 16, 32, 1, 2 for sides
// 0 to 5) is clear; 63 is the whole hex.
constexpr int kSideWeights[6] = {4, 8, 16, 32, 1, 2};

void drawFogTile(Picture& p, int ox, int oy, int mask)
{
    fillHex(p, ox, oy, [mask](float fx, float fy) {
        if (mask == 63)
            return 1.0f;
        float alpha = 0.0f;
        for (int side = 0; side < 6; ++side)
            if ((mask & kSideWeights[side]) == 0)
                alpha = std::max(alpha, (towardsSide(fx, fy, side) - 0.35f) / 0.65f);
        return alpha;
    });
}

// A block of cols x rows whole hexes (rows from the bottom, odd rows half a column left), centred
// on the block's mean hex centre.
void drawFogBlock(Picture& p, int ox, int oy, int cols, int rows, int w, int h)
{
    const float meanX = 48.0f * (cols - 1) * 0.5f - 24.0f * (rows / 2) / static_cast<float>(rows);
    const float meanY = 32.0f * (rows - 1) * 0.5f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float hx = 48.0f * c - 24.0f * (r & 1) - meanX;
            const float hy = 32.0f * r - meanY;
            const int tx = ox + static_cast<int>(std::lround(w / 2.0f + hx - kTileWidth / 2.0f));
            const int ty = oy + static_cast<int>(std::lround(h / 2.0f - hy - kTileHeight / 2.0f));
            for (int y = 0; y < kTileHeight; ++y)
                for (int x = 0; x < kTileWidth; ++x)
                    if (insideHex(x + 0.5f - kTileWidth / 2.0f, y + 0.5f - kTileHeight / 2.0f)) {
                        const int px = tx + x, py = ty + y;
                        if (px >= ox && py >= oy && px < ox + w && py < oy + h)
                            p.pixels[static_cast<size_t>(py * p.width + px)] = kWhite;
                    }
        }
}

// The height mask of mask m: full where the hex stands level with its neighbours, fading towards
// each side whose bit is clear (a lower neighbour there).
void drawHeightMask(Picture& p, int ox, int oy, int mask)
{
    fillHex(p, ox, oy, [mask](float fx, float fy) {
        float alpha = 1.0f;
        for (int side = 0; side < 6; ++side)
            if ((mask & kSideWeights[side]) == 0)
                alpha = std::min(alpha, 1.0f - std::max(0.0f, towardsSide(fx, fy, side) - 0.6f) / 0.4f);
        return alpha;
    });
}

// A move-arrow piece: a band from the middle of side `from` (or the centre for -1) to side `to`,
// ending in a head when asked; the outline ("t") form is the same shape two pixels wider.
void drawArrowPiece(Picture& p, int ox, int oy, int from, int to, bool head, bool outline)
{
    const float cx = ox + kTileWidth / 2.0f;
    const float cy = oy + kTileHeight / 2.0f;
    const float thickness = outline ? 4.0f : 2.0f;
    float fx = 0.0f, fy = 0.0f, tx, ty;
    if (from >= 0)
        sideMiddle(from, fx, fy);
    sideMiddle(to, tx, ty);
    if (from >= 0) {
        line(p, cx, cy, fx, fy, 0.0f, 0.0f, thickness, kWhite);
        line(p, cx, cy, 0.0f, 0.0f, head ? tx * 0.5f : tx, head ? ty * 0.5f : ty, thickness, kWhite);
    } else {
        line(p, cx, cy, 0.0f, 0.0f, tx, ty, thickness, kWhite);
        line(p, cx, cy, 0.0f, 0.0f, 0.0f, 0.0f, thickness + 2.0f, kWhite);
    }
    if (head) {
        // A triangle from half way to the side's middle.
        const float nx = -ty, ny = tx;
        const float grow = outline ? 1.25f : 1.0f;
        for (float t = 0.0f; t <= 1.0f; t += 0.02f) {
            const float width = (1.0f - t) * 0.35f * grow;
            const float bx = tx * (0.5f + 0.5f * t), by = ty * (0.5f + 0.5f * t);
            line(p, cx, cy, bx - nx * width, by - ny * width, bx + nx * width, by + ny * width, outline ? 1.5f : 0.8f, kWhite);
        }
    }
}

void drawRing(Picture& p, int ox, int oy, int size, float thickness)
{
    const float r = size / 2.0f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
            const float edge = std::min(r - d, d - (r - thickness));
            if (edge > -1.0f)
                p.blend(ox + x, oy + y, whiteAlpha(std::min(1.0f, edge + 1.0f)));
        }
}

// A sheet of paper with three ticked lines, in a w x h button: the objectives' sign.
void drawChecklist(Picture& p, int ox, int oy, int w, int h)
{
    const float cx = ox + w / 2.0f, cy = oy + h / 2.0f, s = std::min(w, h) / 56.0f;
    const Rgba ink{70, 50, 30, 255};
    for (int y = static_cast<int>(cy - 17 * s); y < static_cast<int>(cy + 17 * s); ++y)
        for (int x = static_cast<int>(cx - 14 * s); x < static_cast<int>(cx + 14 * s); ++x) {
            const bool edge = x == static_cast<int>(cx - 14 * s) || x == static_cast<int>(cx + 14 * s) - 1 ||
                y == static_cast<int>(cy - 17 * s) || y == static_cast<int>(cy + 17 * s) - 1;
            p.blend(x, y, edge ? ink : Rgba{245, 236, 205, 255});
        }
    for (int row = -1; row <= 1; ++row) {
        const float ry = row * 10.0f * s;
        line(p, cx, cy, -10 * s, ry, -7 * s, ry + 3 * s, 1.2f * s, {40, 140, 60, 255});
        line(p, cx, cy, -7 * s, ry + 3 * s, -2 * s, ry - 4 * s, 1.2f * s, {40, 140, 60, 255});
        line(p, cx, cy, 1 * s, ry, 10 * s, ry, 1.0f * s, ink);
    }
}

// A HUD button: a rounded square in its colour with a lighter rim; pressed looks darker, selected
// ones wear a yellow rim. `mark` draws a sign in the middle: 0 none, 1 a disc, 2 a bar, 3 a
// triangle pointing right, 4 a cross, 6 two triangles meeting (merge), 7 a flag on its pole
// (rally), 8 two crossed swords (charge and melee), 9 two chevrons (force march), 10 two stacked
// squares (another unit of the hex) (those white), 5 a checklist. A command has a sign of its own,
// so that no picture means two things.
void drawButton(Picture& p, int ox, int oy, int w, int h, Rgba fill, bool pressed, bool selected, int mark)
{
    const float radius = std::min(w, h) * 0.2f;
    const Rgba body = pressed ? Rgba{static_cast<uint8_t>(fill.r * 0.6f), static_cast<uint8_t>(fill.g * 0.6f),
                                    static_cast<uint8_t>(fill.b * 0.6f), fill.a}
                              : fill;
    const Rgba rim = selected ? Rgba{250, 210, 40, 255}
                              : Rgba{static_cast<uint8_t>(std::min(255, fill.r + 70)),
                                    static_cast<uint8_t>(std::min(255, fill.g + 70)),
                                    static_cast<uint8_t>(std::min(255, fill.b + 70)), 255};
    const float rimWidth = selected ? 4.0f : 2.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance inside the rounded rectangle's edge.
            const float fx = std::max(0.0f, std::fabs(x + 0.5f - w / 2.0f) - (w / 2.0f - radius));
            const float fy = std::max(0.0f, std::fabs(y + 0.5f - h / 2.0f) - (h / 2.0f - radius));
            const float inside = radius - std::hypot(fx, fy);
            if (inside <= 0.0f)
                continue;
            p.blend(ox + x, oy + y, inside < rimWidth ? rim : body);
            const float cx = x + 0.5f - w / 2.0f, cy = y + 0.5f - h / 2.0f, s = std::min(w, h) * 0.22f;
            bool sign = false;
            switch (mark) {
            case 1: sign = std::hypot(cx, cy) < s; break;
            case 2: sign = std::fabs(cx) < s * 1.3f && std::fabs(cy) < s * 0.35f; break;
            case 3: sign = cx > -s && cx < s && std::fabs(cy) < (s - cx) * 0.6f; break;
            case 4: sign = (std::fabs(cx) < s * 0.3f || std::fabs(cy) < s * 0.3f) && std::fabs(cx) < s && std::fabs(cy) < s; break;
            case 6: {
                // Each half a triangle pointing at the middle, a gap between their tips.
                const float ax = std::fabs(cx);
                sign = ax > s * 0.12f && ax < s * 1.2f && std::fabs(cy) < (ax - s * 0.12f) * 0.75f;
                break;
            }
            case 7: {
                const bool pole = cx > -s * 0.9f && cx < -s * 0.65f && std::fabs(cy) < s * 1.1f;
                const bool cloth = cx >= -s * 0.65f && cx < s * 0.9f && cy > -s * 1.1f && cy < -s * 0.1f &&
                    // a swallow-tail notch at the fly
                    !(cx > s * 0.45f && std::fabs(cy + s * 0.6f) < (cx - s * 0.45f) * 0.9f);
                sign = pole || cloth;
                break;
            }
            case 8: {
                // Thin blades with a cross-guard near each hilt at the bottom, so the sign reads
                // as two swords and not as the cross of a destroyed unit.
                const bool blades = (std::fabs(cx - cy) < s * 0.16f || std::fabs(cx + cy) < s * 0.16f) &&
                    std::fabs(cx) < s * 1.05f && std::fabs(cy) < s * 1.05f;
                const bool guards = (std::fabs(cx + cy - s * 1.2f) < s * 0.13f && std::fabs(cx - cy) < s * 0.5f) ||
                    (std::fabs(cy - cx - s * 1.2f) < s * 0.13f && std::fabs(cx + cy) < s * 0.5f);
                sign = blades || guards;
                break;
            }
            case 9: {
                // Two chevrons pointing right, one behind the other.
                const auto chevron = [&](float at) {
                    const float d = cx - at + std::fabs(cy) * 0.9f;
                    return d > -s * 0.25f && d < s * 0.25f && std::fabs(cy) < s * 0.9f;
                };
                sign = chevron(-s * 0.35f) || chevron(s * 0.45f);
                break;
            }
            case 10: {
                // Two outlined squares, the front one lower right of the back one.
                const auto outline = [&](float x0, float y0) {
                    const float w = s * 1.2f, t = s * 0.22f;
                    const bool in = cx > x0 && cx < x0 + w && cy > y0 && cy < y0 + w;
                    const bool inner = cx > x0 + t && cx < x0 + w - t && cy > y0 + t && cy < y0 + w - t;
                    return in && !inner;
                };
                sign = outline(-s * 0.95f, -s * 0.95f) || outline(-s * 0.25f, -s * 0.25f);
                break;
            }
            default: break;
            }
            if (sign)
                p.blend(ox + x, oy + y, kWhite);
        }
    if (mark == 5)
        drawChecklist(p, ox, oy, w, h);
}

// The pulsing glow around a w x h button: a yellow rim hugging the button's edge (its corners
// rounded by `radius`) and fading out over `margin` points, clear inside so the face shows; the
// frame is the button's size plus `margin` on each side.
void drawGlow(Picture& p, int ox, int oy, int w, int h, int margin, float radius)
{
    const int fw = w + 2 * margin, fh = h + 2 * margin;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const float qx = std::fabs(x + 0.5f - fw / 2.0f) - (w / 2.0f - radius);
            const float qy = std::fabs(y + 0.5f - fh / 2.0f) - (h / 2.0f - radius);
            const float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
            float alpha = 0.0f;
            if (out >= -3.0f && out < -2.0f)
                alpha = out + 3.0f;
            else if (out >= -2.0f && out <= 0.5f)
                alpha = 1.0f;
            else if (out > 0.5f)
                alpha = std::max(0.0f, 1.0f - (out - 0.5f) / (margin - 0.5f));
            if (alpha > 0.0f)
                p.blend(ox + x, oy + y, {255, 214, 70, static_cast<uint8_t>(alpha * 255.0f)});
        }
}

// The HUD's buttons, pips, flags and points bars of the "core-ingame" sheets: name, size, colour
// and sign; "-pressed" and "-selected" forms follow from the name.
struct HudButton {
    const char* name;
    int w, h;
    Rgba colour;
    int mark;
};

constexpr Rgba kBlueButton{50, 90, 160, 255};
constexpr Rgba kGreenButton{50, 130, 70, 255};
constexpr Rgba kRedButton{160, 50, 40, 255};
constexpr Rgba kGreyButton{90, 90, 96, 255};
constexpr Rgba kBrownButton{130, 90, 50, 255};

constexpr HudButton kHudButtons[] = {
    {"core-ingame/button-end-turn.png", 120, 80, kGreenButton, 3},
    {"core-ingame/button-objectives.png", 56, 56, kBrownButton, 5},
    {"core-ingame/button-objectives-pressed.png", 56, 56, kBrownButton, 5},
    {"core-ingame/button-formation-infantry-line.png", 64, 64, kBlueButton, 2},
    {"core-ingame/button-formation-infantry-column.png", 64, 64, kBlueButton, 4},
    {"core-ingame/button-formation-infantry-square.png", 64, 64, kBlueButton, 1},
    {"core-ingame/button-formation-cavalry-line.png", 64, 64, kBlueButton, 3},
    {"core-ingame/button-formation-battery.png", 64, 64, kBlueButton, 1},
    {"core-ingame/button-formation-general.png", 64, 64, kBlueButton, 1},
    {"core-ingame/button-formation-infantry-infantry.png", 64, 64, kBlueButton, 2},
    {"core-ingame/button-formation-infantry-cavalry.png", 64, 64, kBlueButton, 3},
    {"core-ingame/button-formation-merge-general.png", 64, 64, kRedButton, 6},
    {"core-ingame/button-formation-merge-artillery.png", 64, 64, kRedButton, 6},
    {"core-ingame/button-formation-merge-cavalry.png", 64, 64, kRedButton, 6},
    {"core-ingame/button-formation-merge-infantry.png", 64, 64, kRedButton, 6},
    {"core-ingame/button-formation-select-general.png", 64, 64, kGreyButton, 10},
    {"core-ingame/button-formation-select-artillery.png", 64, 64, kGreyButton, 10},
    {"core-ingame/button-formation-select-unit.png", 64, 64, kGreyButton, 10},
    {"core-ingame/button-join.png", 64, 64, kGreenButton, 4},
    {"core-ingame/button-join-pressed.png", 64, 64, kGreenButton, 4},
    {"core-ingame/button-join-art.png", 64, 64, kGreenButton, 1},
    {"core-ingame/button-join-art-pressed.png", 64, 64, kGreenButton, 1},
    {"core-ingame/button-unjoin.png", 64, 64, kRedButton, 2},
    {"core-ingame/button-unjoin-pressed.png", 64, 64, kRedButton, 2},
    {"core-ingame/button-rally.png", 64, 64, kBrownButton, 7},
    {"core-ingame/button-rally-pressed.png", 64, 64, kBrownButton, 7},
    {"core-ingame/button-force-march.png", 64, 64, kBrownButton, 9},
    {"core-ingame/button-force-march-pressed.png", 64, 64, kBrownButton, 9},
    {"core-ingame/button-stack.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-stack-selected.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-container.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-container-pressed.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-container-selected.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-container-selected-pressed.png", 64, 64, kGreyButton, 0},
    {"core-ingame/button-load-unload.png", 64, 64, kGreyButton, 3},
    {"core-ingame/button-load-into-transport.png", 64, 64, kGreyButton, 1},
    {"core-ingame/weapon-button-charge.png", 64, 64, kRedButton, 8},
    {"core-ingame/weapon-button-charge-selected.png", 64, 64, kRedButton, 8},
    {"core-ingame/weapon-button-fire-cannon.png", 64, 64, kRedButton, 1},
    {"core-ingame/weapon-button-fire-cannon-selected.png", 64, 64, kRedButton, 1},
    {"core-ingame/weapon-button-fire-musket.png", 64, 64, kRedButton, 2},
    {"core-ingame/weapon-button-fire-musket-selected.png", 64, 64, kRedButton, 2},
    {"core-ingame/weapon-used-overlay.png", 64, 64, {0, 0, 0, 120}, 0},
    {"core-ingame/button-next-weapon.png", 48, 48, kRedButton, 3},
    {"core-ingame/weapon-info-background.png", 48, 24, {0, 0, 0, 160}, 0},
    {"core-ingame/button-para.png", 64, 64, kBlueButton, 4},
    {"core-ingame/button-airstrike.png", 64, 64, kBlueButton, 3},
    {"core-ingame/button-off-map-ship.png", 64, 64, kBlueButton, 2},
    {"core-ingame/button-off-map-drone.png", 64, 64, kBlueButton, 1},
    {"core-ingame/button-off-map-artillery.png", 64, 64, kBlueButton, 0},
    {"core-ingame/button-attack-hex.png", 64, 64, kRedButton, 4},
    {"core-ingame/button-reinforcement.png", 64, 64, kGreenButton, 2},
    {"core-ingame/button-reinforcement-pressed.png", 64, 64, kGreenButton, 2},
    {"core-ingame/combatinfo-icon.png", 48, 48, kGreyButton, 2},
    {"core-ingame/combatinfo-icon-on.png", 48, 48, kBlueButton, 2},
    {"core-ingame/button-turn-clockwise.png", 48, 48, kGreyButton, 3},
    {"core-ingame/button-turn-anticlockwise.png", 48, 48, kGreyButton, 3},
    {"core-ingame-4444/button-facing-left.png", 32, 32, kGreyButton, 3},
    {"core-ingame-4444/button-facing-left-pressed.png", 32, 32, kGreyButton, 3},
    {"core-ingame-4444/button-facing-right.png", 32, 32, kGreyButton, 3},
    {"core-ingame-4444/button-facing-right-pressed.png", 32, 32, kGreyButton, 3},
    {"core-ingame/ap.png", 20, 20, {210, 160, 40, 255}, 1},
    {"core-ingame/ap-silver.png", 20, 20, {170, 170, 180, 255}, 1},
    {"core-ingame/action-points-background.png", 40, 24, {0, 0, 0, 140}, 0},
};

// A side's flag: three bands, vertical or horizontal, or the union pattern (blue field, white
// saltire with a thinner red one, white cross with a red one over it) in its three colours.
enum class FlagPattern { VerticalBands, HorizontalBands, Union };

struct FlagRow {
    const char* name;
    Rgba colours[3];
    FlagPattern pattern;
};

constexpr FlagRow kFlags[] = {
    {"core-ingame/flag-fr.png", {{40, 60, 150, 255}, {240, 240, 240, 255}, {200, 40, 40, 255}}, FlagPattern::VerticalBands},
    {"core-ingame/flag-gb.png", {{30, 40, 120, 255}, {240, 240, 240, 255}, {200, 40, 40, 255}}, FlagPattern::Union},
    {"core-ingame/flag-pr.png", {{20, 20, 20, 255}, {240, 240, 240, 255}, {20, 20, 20, 255}}, FlagPattern::HorizontalBands},
};

// The flag's colour at (u, v), both in 0..1 across and down the cloth.
Rgba flagColourAt(const FlagRow& flag, float u, float v)
{
    const auto band = [&flag](float t) { return flag.colours[std::min(2, static_cast<int>(t * 3.0f))]; };
    switch (flag.pattern) {
    case FlagPattern::VerticalBands:
        return band(u);
    case FlagPattern::HorizontalBands:
        return band(v);
    case FlagPattern::Union:
        break;
    }
    const Rgba field = flag.colours[0], white = flag.colours[1], red = flag.colours[2];
    // Distances in units of the cloth's height, so the crosses keep their width on a 3:2 cloth.
    const float aspect = 1.5f;
    const float x = (u - 0.5f) * aspect, y = v - 0.5f;
    if (std::abs(x) < 0.1f || std::abs(y) < 0.1f)
        return std::abs(x) < 0.06f || std::abs(y) < 0.06f ? red : white;
    // The diagonals run corner to corner: distance to the lines y = ±x / aspect.
    const float norm = std::hypot(1.0f, aspect);
    const float d1 = (y * aspect - x) / norm, d2 = (y * aspect + x) / norm;
    // At the flag's few pixels the red saltire is drawn centred on the white one.
    const float diagonal = std::min(std::abs(d1), std::abs(d2));
    if (diagonal < 0.09f)
        return diagonal < 0.035f ? red : white;
    return field;
}

// Each pixel averages 4 x 4 samples, so the union's diagonals are not stair-stepped at 24 pixels.
Rgba flagPixel(const FlagRow& flag, int x, int y, int w, int h)
{
    float r = 0, g = 0, b = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const Rgba c = flagColourAt(flag, (x + (sx + 0.5f) / 4.0f) / w, (y + (sy + 0.5f) / 4.0f) / h);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {static_cast<uint8_t>(r / 16.0f + 0.5f), static_cast<uint8_t>(g / 16.0f + 0.5f),
        static_cast<uint8_t>(b / 16.0f + 0.5f), 255};
}

void drawFlag(Picture& p, int ox, int oy, int w, int h, const FlagRow& flag)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.blend(ox + x, oy + y, flagPixel(flag, x, y, w, h));
}

// A points bar of `total` cells, `filled` of them lit.
void drawPointsBar(Picture& p, int ox, int oy, int total, int filled)
{
    for (int cell = 0; cell < total; ++cell)
        for (int y = 0; y < 12; ++y)
            for (int x = 1; x < 11; ++x)
                p.blend(ox + cell * 12 + x, oy + y, cell < filled ? Rgba{230, 200, 60, 255} : Rgba{60, 60, 60, 200});
}

// A disc of `c` with a dark rim, size x size.
void drawDisc(Picture& p, int ox, int oy, int size, Rgba c)
{
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            if (d <= r)
                p.blend(ox + x, oy + y, d > r - std::max(1.5f, size / 12.0f) ? Rgba{30, 30, 30, 255} : c);
        }
}

std::vector<HudFrame> hudButtonFrames()
{
    using namespace std::placeholders;
    std::vector<HudFrame> frames;
    for (const HudButton& b : kHudButtons) {
        const std::string name = b.name;
        const bool pressed = name.find("-pressed") != std::string::npos;
        const bool selected = name.find("-selected") != std::string::npos;
        frames.push_back({name, b.w, b.h, std::bind(drawButton, _1, _2, _3, b.w, b.h, b.colour, pressed, selected, b.mark)});
    }
    // The glows of the overlay's end-turn button (120 x 80, the windows' square-cornered face) and
    // objectives button (56 x 56, rounded as above), 6 points wide.
    frames.push_back({"core-ingame/button-end-turn-highlight.png", 132, 92,
        std::bind(drawGlow, _1, _2, _3, 120, 80, 6, 4.0f)});
    frames.push_back({"core-ingame/button-objectives-highlight.png", 68, 68,
        std::bind(drawGlow, _1, _2, _3, 56, 56, 6, 56 * 0.2f)});
    for (const FlagRow& flag : kFlags)
        frames.push_back({flag.name, 36, 24, std::bind(drawFlag, _1, _2, _3, 36, 24, std::cref(flag))});
    for (int filled = 0; filled <= 4; ++filled)
        frames.push_back({"core-ingame/vp-4-France-" + std::to_string(filled) + ".png", 48, 12,
            std::bind(drawPointsBar, _1, _2, _3, 4, filled)});
    // The scenario panel's time of day, 16 points; the objectives' states at the 48 points the
    // objectives window shows them (the scenario panel's rows show them at a third).
    struct Mark {
        const char* name;
        int size;
        Rgba colour;
    };
    constexpr Mark kMarks[] = {{"icon-dawn", 16, {240, 160, 90, 255}}, {"icon-day", 16, {250, 220, 60, 255}},
        {"icon-dusk", 16, {200, 100, 70, 255}}, {"icon-night", 16, {120, 130, 190, 255}},
        {"objective-blank", 48, {150, 150, 150, 255}}, {"objective-attained", 48, {70, 180, 80, 255}},
        {"objective-failed", 48, {200, 50, 40, 255}}, {"objective-info", 48, {70, 130, 220, 255}}};
    for (const Mark& mark : kMarks)
        frames.push_back({std::string("core-ingame/") + mark.name + ".png", mark.size, mark.size,
            [mark](Picture& p, int ox, int oy) { drawDisc(p, ox, oy, mark.size, mark.colour); }});
    return frames;
}

bool writeHudSheet(const std::string& folder, const std::string& sheet, const std::vector<HudFrame>& hud, int columns)
{
    std::vector<Frame> frames;
    int x = 0, y = 0, rowHeight = 0, width = 0, column = 0;
    for (const HudFrame& f : hud) {
        if (column == columns) {
            column = 0;
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        frames.push_back({f.name, x, y, f.w, f.h});
        x += f.w + 2;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, f.h);
        ++column;
    }
    Picture p(width, y + rowHeight);
    for (size_t i = 0; i < hud.size(); ++i)
        hud[i].draw(p, frames[i].x, frames[i].y);
    return writeSheet(folder, sheet, p, frames);
}

// The frames named "core-ingame-4444/..." of `frames`, for the sheet of that name.
std::vector<HudFrame> namedIn4444(const std::vector<HudFrame>& frames)
{
    std::vector<HudFrame> found;
    for (const HudFrame& frame : frames)
        if (frame.name.rfind("core-ingame-4444/", 0) == 0)
            found.push_back(frame);
    return found;
}

// `of4444` gathers the frames also drawn into the sheet "core-ingame-4444".
bool writeHudSheets(const std::string& folder, std::vector<HudFrame>& of4444)
{
    using namespace std::placeholders;
    const auto hexShape = [](float rim, float inside) {
        return [rim, inside](Picture& p, int ox, int oy) {
            fillHex(p, ox, oy, [rim, inside](float fx, float fy) {
                const bool edge = !insideHex(fx * 1.18f, fy * 1.18f);
                return edge ? rim : inside;
            });
        };
    };
    std::vector<HudFrame> alpha = {
        {"core-ingame-alpha/hex-highlight.png", kTileWidth, kTileHeight, hexShape(1.0f, 0.45f)},
        {"core-ingame-alpha/hex-highlight-no-shoot.png", kTileWidth, kTileHeight, hexShape(1.0f, 0.15f)},
        {"core-ingame-alpha/hex-highlight-charge.png", kTileWidth, kTileHeight,
            [](Picture& p, int ox, int oy) {
                fillHex(p, ox, oy, [](float fx, float fy) {
                    return !insideHex(fx * 1.18f, fy * 1.18f) || insideHex(fx * 2.5f, fy * 2.5f) ? 1.0f : 0.2f;
                });
            }},
        {"core-ingame-alpha/off-screen-unit-arrow.png", 32, 32,
            [](Picture& p, int ox, int oy) {
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        if (std::abs(x + 0.5f - 16.0f) <= (y + 0.5f) * 0.5f && y < 22)
                            p.blend(ox + x, oy + y, kWhite);
                for (int y = 22; y < 31; ++y)
                    for (int x = 11; x < 21; ++x)
                        p.blend(ox + x, oy + y, kWhite);
            }},
    };
    // Pieces: 0 straight (sides 0 and 3), 1 a wide turn (0 and 2), 2 a sharp turn (0 and 1), 3 the
    // start (centre to side 0), 4 the straight end (side 0 to a head at 3), 5 a turning end (side 2
    // to a head at 0) and 5-f its mirror (side 3 to a head at 5).
    struct Piece {
        const char* digit;
        const char* ending;
        int from, to;
        bool head;
    };
    constexpr Piece kPieces[] = {{"0", "", 0, 3, false}, {"1", "", 0, 2, false}, {"2", "", 0, 1, false},
        {"3", "", -1, 0, false}, {"4", "", 0, 3, true}, {"5", "", 2, 0, true}, {"5", "-f", 3, 5, true}};
    for (const Piece& piece : kPieces)
        for (const bool outline : {false, true})
            alpha.push_back({std::string("core-ingame-alpha/arrow") + piece.digit + (outline ? "t" : "") + piece.ending +
                    ".png",
                kTileWidth, kTileHeight, std::bind(drawArrowPiece, _1, _2, _3, piece.from, piece.to, piece.head, outline)});

    std::vector<HudFrame> height;
    std::vector<HudFrame> fog;
    for (int mask = 0; mask < 64; ++mask) {
        height.push_back({"core-ingame-alpha-height/height" + twoDigits(mask) + ".png", kTileWidth, kTileHeight,
            std::bind(drawHeightMask, _1, _2, _3, mask)});
        fog.push_back({"core-ingame-alpha-fow/fow" + twoDigits(mask) + ".png", kTileWidth, kTileHeight,
            std::bind(drawFogTile, _1, _2, _3, mask)});
    }
    fog.push_back({"core-ingame-alpha-fow/fow63-04.png", 120, 75, std::bind(drawFogBlock, _1, _2, _3, 2, 2, 120, 75)});
    fog.push_back({"core-ingame-alpha-fow/fow63-16.png", 216, 139, std::bind(drawFogBlock, _1, _2, _3, 4, 4, 216, 139)});

    std::vector<HudFrame> rings = {
        {"core-ingame-la8/unit-selection-ring.png", 40, 40, std::bind(drawRing, _1, _2, _3, 40, 3.0f)},
        {"core-ingame-la8/unit-selection-ring-large.png", 64, 64, std::bind(drawRing, _1, _2, _3, 64, 4.0f)},
        {"core-ingame-la8/facing-arrow.png", 24, 48,
            [](Picture& p, int ox, int oy) {
                // Pointing up the frame: a shaft and a head, white to be tinted.
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 24; ++x)
                        if ((y < 18 && std::abs(x + 0.5f - 12.0f) <= (y + 0.5f) * 0.6f) ||
                            (y >= 18 && std::abs(x + 0.5f - 12.0f) <= 4.0f))
                            p.blend(ox + x, oy + y, kWhite);
            }},
    };
    std::vector<HudFrame> core = {
        {"core-ingame-4444/radar-dot.png", 9, 9, std::bind(drawRing, _1, _2, _3, 9, 5.0f)},
    };
    for (HudFrame& frame : hudButtonFrames())
        core.push_back(std::move(frame));
    for (HudFrame& frame : namedIn4444(core))
        of4444.push_back(std::move(frame));
    return writeHudSheet(folder, "core-ingame-alpha", alpha, 6) &&
        writeHudSheet(folder, "core-ingame-alpha-height", height, 8) &&
        writeHudSheet(folder, "core-ingame-alpha-fow", fog, 8) && writeHudSheet(folder, "core-ingame-la8", rings, 3) &&
        writeHudSheet(folder, "core-ingame", core, 8);
}

// ---- The information panels' pictures ----

// A filled rectangle of `c` with a one-pixel border of `edge`.
void drawBox(Picture& p, int ox, int oy, int w, int h, Rgba c, Rgba edge)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.blend(ox + x, oy + y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? edge : c);
}

// A disc of `c` (size x size) with a letter-like mark of `mark` across it: the modifier icons,
// told apart by their colour.
void drawBadge(Picture& p, int ox, int oy, int size, Rgba c, Rgba mark, int stripes)
{
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            if (d > r)
                continue;
            const bool stripe = stripes > 0 && std::abs(y + 0.5f - r) < r * 0.6f &&
                static_cast<int>((x + 0.5f) * stripes * 2 / size) % 2 == 1;
            p.blend(ox + x, oy + y, d > r - 1.5f ? Rgba{30, 30, 30, 255} : stripe ? mark : c);
        }
}

// A triangle pointing left (or right) in a size x size square.
void drawPointer(Picture& p, int ox, int oy, int size, bool left, Rgba c)
{
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float along = left ? x + 0.5f : size - x - 0.5f;
            if (std::abs(y + 0.5f - size / 2.0f) <= along * 0.5f)
                p.blend(ox + x, oy + y, c);
        }
}

// The sheet "combat-panels": the loss bars, icons and markers over possible targets, the odds
// views' tally mark, chance bar and arrows, the modifier icons and the ammunition warnings of the
// sample mod.
bool writePanelSheet(const std::string& folder, std::vector<HudFrame>& of4444)
{
    using namespace std::placeholders;
    const auto box = [](int w, int h, Rgba c, Rgba edge) {
        return [w, h, c, edge](Picture& p, int ox, int oy) { drawBox(p, ox, oy, w, h, c, edge); };
    };
    const auto badge = [](Rgba c, int stripes) {
        return [c, stripes](Picture& p, int ox, int oy) { drawBadge(p, ox, oy, 24, c, kWhite, stripes); };
    };
    const Rgba dark{20, 20, 24, 210};
    std::vector<HudFrame> panels = {
        {"core-ingame-4444/loss-expectation.png", 40, 6, box(40, 6, {220, 40, 30, 255}, {60, 0, 0, 255})},
        {"core-ingame-4444/loss-expectation-attacker.png", 40, 6, box(40, 6, {40, 110, 230, 255}, {0, 20, 70, 255})},
        {"core-ingame-4444/icon-cannot-damage.png", 20, 20,
            [](Picture& p, int ox, int oy) {
                drawBadge(p, ox, oy, 20, {200, 200, 200, 255}, kWhite, 0);
                line(p, ox + 10.0f, oy + 10.0f, -6.0f, -6.0f, 6.0f, 6.0f, 2.0f, {200, 20, 20, 255});
            }},
        {"core-ingame-4444/will-evade.png", 20, 20,
            std::bind(drawPointer, _1, _2, _3, 20, false, Rgba{250, 210, 40, 255})},
        {"symbol-units/combat-probability-background.png", 40, 22, box(40, 22, dark, {240, 240, 240, 255})},
        {"core-ingame-4444-ui/attack-tally.png", 6, 22, box(6, 22, {250, 250, 250, 255}, {90, 90, 90, 255})},
        {"core-ingame-4444-ui/chance-bar.png", 10, 60, box(10, 60, {70, 200, 80, 255}, {20, 80, 30, 255})},
        {"core-ingame-4444-ui/chance-bar-background.png", 10, 60, box(10, 60, {40, 40, 40, 200}, {200, 200, 200, 255})},
        {"core-ingame-4444-ui/analysis-arrow-left.png", 20, 20,
            std::bind(drawPointer, _1, _2, _3, 20, true, Rgba{250, 250, 250, 255})},
        {"core-ingame-4444-ui/analysis-arrow-right.png", 20, 20,
            std::bind(drawPointer, _1, _2, _3, 20, false, Rgba{250, 250, 250, 255})},
        {"core-ingame-4444-ui/status-ranged-die-roll.png", 24, 24, badge({90, 90, 200, 255}, 0)},
        {"core-ingame-4444-ui/modifier-close.png", 24, 24, badge({120, 120, 120, 255}, 0)},
        {"core-ingame-4444-hdonly/status-ranged-strength.png", 24, 24, badge({200, 140, 40, 255}, 0)},
        {"core-ingame-4444-hdonly/status-ranged-move-and-shoot.png", 24, 24, badge({200, 90, 160, 255}, 0)},
        {"core-ingame-4444-hdonly/status-ranged-total.png", 24, 24, badge({60, 60, 60, 255}, 1)},
        {"core-ingame-4444-hdonly/modifier-total.png", 24, 24, badge({60, 60, 60, 255}, 1)},
        {"core-ingame-4444-hdonly/modifier-strength.png", 24, 24, badge({200, 140, 40, 255}, 0)},
        {"core-ingame-4444-hdonly/modifier-min-roll.png", 24, 24, badge({90, 90, 200, 255}, 0)},
        // The reference icons the modifier columns take their row size from.
        {"core-ingame-4444-hdonly/status-ranged-flank.png", 24, 24, badge({210, 70, 40, 255}, 0)},
        {"core-ingame-4444-hdonly/status-ranged-modified-attack-effectiveness.png", 24, 24, badge({60, 60, 60, 255}, 0)},
        {"core-ingame-4444-hdonly/modifier-veteran.png", 24, 24, badge({40, 90, 200, 255}, 0)},
    };
    // The sample mod's modifier icons: the ranged ones by their icon names, the close ones too.
    constexpr std::pair<const char*, Rgba> kRanged[] = {{"mod-partial-cover", {60, 150, 60, 255}},
        {"mod-full-cover", {30, 110, 30, 255}}, {"mod-levy", {150, 150, 150, 255}}, {"mod-raw", {180, 160, 120, 255}},
        {"mod-veteran", {40, 90, 200, 255}}, {"mod-elite", {200, 170, 30, 255}},
        {"mod-attacking-flank", {210, 70, 40, 255}}, {"mod-defender-column", {150, 60, 150, 255}},
        {"mod-defender-open-order", {90, 170, 170, 255}}, {"mod-in-woods", {20, 100, 40, 255}},
        {"mod-uphill", {140, 100, 60, 255}}, {"mod-in-building", {160, 80, 60, 255}},
        {"mod-defensive-hex-edge-terrain", {120, 110, 100, 255}}, {"mod-farm-wall-or-fence", {170, 140, 100, 255}},
        {"mod-low-ammo", {240, 180, 30, 255}}, {"mod-low-visibility", {110, 120, 140, 255}},
        {"mod-in-ford-or-waterway", {64, 112, 176, 255}}, {"mod-behind-fence", {150, 120, 70, 255}},
        {"mod-behind-entrenchment", {100, 80, 50, 255}}};
    for (const auto& [name, colour] : kRanged)
        panels.push_back({std::string("core-ingame-4444-hdonly/status-ranged-") + name + ".png", 24, 24, badge(colour, 2)});
    constexpr std::pair<const char*, Rgba> kClose[] = {{"close-uphill", {140, 100, 60, 255}},
        {"close-attacking-flank", {210, 70, 40, 255}}, {"close-veteran", {40, 90, 200, 255}},
        {"close-elite", {200, 170, 30, 255}}, {"close-cavalry-vs-line", {170, 50, 50, 255}},
        {"close-in-woods", {20, 100, 40, 255}}, {"close-in-building", {160, 80, 60, 255}},
        {"close-behind-defensive-hex-edge-terrain", {120, 110, 100, 255}}, {"close-behind-farm-wall", {170, 140, 100, 255}},
        {"close-behind-fence", {150, 120, 70, 255}}, {"close-behind-hedge", {40, 90, 36, 255}},
        {"close-in-ditch-or-stream", {64, 112, 176, 255}}, {"close-levy", {150, 150, 150, 255}},
        {"close-raw", {180, 160, 120, 255}}, {"close-adjacent-general", {230, 200, 120, 255}},
        {"close-with-general", {240, 210, 90, 255}}, {"close-infantry-unformed", {190, 110, 90, 255}},
        {"close-cavalry-not-in-open", {130, 60, 60, 255}}, {"close-cavalry-vs-square", {110, 30, 30, 255}},
        {"close-column-vs-square", {120, 50, 120, 255}}, {"close-column-vs-line", {150, 60, 150, 255}},
        {"close-line-vs-square", {90, 60, 120, 255}}, {"close-cavalry-vs-infantry-in-building", {140, 70, 50, 255}},
        {"close-with-general-poor", {160, 150, 110, 255}}, {"close-with-general-veteran", {60, 110, 210, 255}},
        {"close-with-general-elite", {220, 180, 40, 255}}, {"close-adjacent-general-veteran", {90, 130, 210, 255}},
        {"close-adjacent-general-elite", {230, 190, 70, 255}}, {"close-general2-away-veteran", {120, 150, 210, 255}},
        {"close-general2-away-elite", {230, 200, 110, 255}}, {"close-general3-away-elite", {235, 210, 140, 255}}};
    for (const auto& [name, colour] : kClose)
        panels.push_back({std::string("core-ingame-4444-hdonly/modifier-") + name + ".png", 24, 24, badge(colour, 3)});
    // The weapons panels' ammunition warnings, in the sample mod's own folder ("rdns").
    panels.push_back({"org.vandrel.napoleonic/low-ammo-no-padding.png", 20, 20, badge({240, 180, 30, 255}, 1)});
    panels.push_back({"org.vandrel.napoleonic/out-of-ammo-no-padding.png", 20, 20, badge({220, 40, 30, 255}, 1)});
    for (HudFrame& frame : namedIn4444(panels))
        of4444.push_back(std::move(frame));
    return writeHudSheet(folder, "combat-panels", panels, 8);
}

// The help icons of the sample weapons ("help/weapon-<helpicon>.png") and the pictures of the
// sample mod's unit types ("help2-unit-images/<blueprint>.png": a coat in the side's colour with
// a band telling foot, horse, guns or command).
bool writeHelpSheets(const std::string& folder)
{
    constexpr std::pair<const char*, Rgba> kWeapons[] = {{"musket", {150, 110, 60, 255}}, {"rifle", {60, 110, 60, 255}},
        {"bayonet", {170, 170, 180, 255}}, {"sabre", {200, 200, 220, 255}}, {"lance", {190, 150, 90, 255}},
        {"cannon", {60, 60, 60, 255}}, {"howitzer", {90, 70, 50, 255}}};
    std::vector<HudFrame> icons;
    for (const auto& [name, colour] : kWeapons)
        icons.push_back({std::string("help/weapon-weapon-") + name + ".png", 24, 24,
            [colour = colour](Picture& p, int ox, int oy) { drawBadge(p, ox, oy, 24, colour, kWhite, 1); }});
    // The expanded weapons panel's column icons.
    constexpr std::pair<const char*, Rgba> kColumns[] = {{"range", {70, 160, 220, 255}}, {"strength", {220, 120, 40, 255}},
        {"soft", {120, 200, 90, 255}}, {"ap", {200, 60, 60, 255}}};
    for (const auto& [name, colour] : kColumns)
        icons.push_back({std::string("help/icon-") + name + ".png", 14, 14,
            [colour = colour](Picture& p, int ox, int oy) { drawBadge(p, ox, oy, 14, colour, kWhite, 0); }});
    std::filesystem::create_directories(folder + "help");
    bool ok = writeHudSheet(folder + "help/", "help", icons, 8);

    constexpr std::pair<const char*, int> kTypes[] = {{"line-infantry", 0}, {"grenadiers", 0}, {"voltigeurs", 0},
        {"foot-guards", 0}, {"rifles", 0}, {"cuirassiers", 1}, {"lancers", 1}, {"light-dragoons", 1},
        {"foot-artillery", 2}, {"horse-artillery", 2}, {"general", 3}};
    constexpr Rgba kBands[] = {{240, 240, 240, 255}, {250, 210, 40, 255}, {30, 30, 30, 255}, {200, 40, 40, 255}};
    std::vector<HudFrame> pictures;
    for (const auto& [side, coat] : {std::pair<const char*, Rgba>{"fr", {50, 80, 190, 255}}, {"gb", {190, 40, 40, 255}}})
        for (const auto& [type, band] : kTypes)
            pictures.push_back({std::string("help2-unit-images/") + side + "-" + type + ".png", 32, 32,
                [coat = coat, band = kBands[band]](Picture& p, int ox, int oy) {
                    drawBox(p, ox, oy, 32, 32, coat, {20, 20, 20, 255});
                    drawBox(p, ox + 4, oy + 13, 24, 6, band, band);
                }});
    std::filesystem::create_directories(folder + "help2-unit-images");
    return writeHudSheet(folder + "help2-unit-images/", "help2-unit-images", pictures, 8) && ok;
}

// ---- The event log's dice and the losses meters ----

// A die of `sides` showing `value`: a light square with dark pips (a d6's usual pattern, a d10's or
// d12's value as dots in rows of five), drawn light so that the log can tint it.
void drawDie(Picture& p, int ox, int oy, int size, int sides, int value)
{
    const Rgba face{235, 235, 235, 255};
    const Rgba edge{90, 90, 90, 255};
    const Rgba pip{30, 30, 30, 255};
    drawBox(p, ox, oy, size, size, face, edge);
    const auto dot = [&](float fx, float fy) {
        const float r = size * 0.09f;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (std::hypot(x + 0.5f - fx * size, y + 0.5f - fy * size) <= r)
                    p.blend(ox + x, oy + y, pip);
    };
    if (sides == 6) {
        constexpr float kPips[7][6][2] = {{}, {{0.5f, 0.5f}}, {{0.28f, 0.28f}, {0.72f, 0.72f}},
            {{0.28f, 0.28f}, {0.5f, 0.5f}, {0.72f, 0.72f}},
            {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
            {{0.28f, 0.28f}, {0.72f, 0.28f}, {0.5f, 0.5f}, {0.28f, 0.72f}, {0.72f, 0.72f}},
            {{0.28f, 0.25f}, {0.72f, 0.25f}, {0.28f, 0.5f}, {0.72f, 0.5f}, {0.28f, 0.75f}, {0.72f, 0.75f}}};
        for (int i = 0; i < value; ++i)
            dot(kPips[value][i][0], kPips[value][i][1]);
        return;
    }
    // Rows of five: two for a d10, three for a d12.
    constexpr float kTwoRows[2] = {0.32f, 0.68f};
    constexpr float kThreeRows[3] = {0.22f, 0.5f, 0.78f};
    for (int i = 0; i < value; ++i)
        dot(0.14f + 0.18f * static_cast<float>(i % 5), sides > 10 ? kThreeRows[i / 5] : kTwoRows[i / 5]);
}

// A quarter ring about the bottom-right (or bottom-left) corner of a size x size picture: the
// curved losses meters' textures, whose fans are centred on that corner.
Picture quarterRing(int size, bool aboutRight, Rgba c)
{
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = aboutRight ? size - (x + 0.5f) : x + 0.5f;
            const float d = std::hypot(dx, size - (y + 0.5f));
            if (d >= size * 0.62f && d <= size * 0.95f)
                p.blend(x, y, d < size * 0.64f || d > size * 0.93f ? Rgba{40, 40, 40, 255} : c);
        }
    return p;
}

// The sheet "help-dice" (the event log's dice pictures, "help/d6r1.png" to "help/d12r12.png"), the
// sheet "core-ingame-la8-ui-ax" (the straight losses meters' bar and cover) and the curved
// meters' four textures.
bool writeInfoPanelArt(const std::string& folder)
{
    using namespace std::placeholders;
    std::vector<HudFrame> dice;
    for (const int sides : {6, 10, 12})
        for (int value = 1; value <= sides; ++value)
            dice.push_back({"help/d" + std::to_string(sides) + "r" + std::to_string(value) + ".png", 15, 15,
                std::bind(drawDie, _1, _2, _3, 15, sides, value)});
    const std::vector<HudFrame> meters = {
        {"core-ingame-la8-ui/losses-meter-bg.png", 120, 14,
            [](Picture& p, int ox, int oy) { drawBox(p, ox, oy, 120, 14, {235, 235, 235, 255}, {60, 60, 60, 255}); }},
        {"core-ingame-la8-ui/losses-meter-fg.png", 120, 14,
            [](Picture& p, int ox, int oy) { drawBox(p, ox, oy, 120, 14, {45, 45, 45, 235}, {20, 20, 20, 255}); }},
    };
    bool ok = writeHudSheet(folder, "help-dice", dice, 10) && writeHudSheet(folder, "core-ingame-la8-ui-ax", meters, 1);
    for (const bool friendly : {true, false}) {
        const std::string name = friendly ? "losses-meter-friendly" : "losses-meter-enemy";
        const Rgba colour = friendly ? Rgba{60, 110, 230, 255} : Rgba{220, 60, 50, 255};
        ok = writePng(folder + name + ".png", quarterRing(100, friendly, colour)) && ok;
        ok = writePng(folder + name + "-highlight.png", quarterRing(100, friendly, kWhite)) && ok;
    }
    return ok;
}

// ---- The battle's counters and fog ----

// A drifting wisp of fog in a tile: frame `frame` of `frames`, a soft white oval moved along.
void drawFogWisp(Picture& p, int ox, int oy, int frame, int frames, float strength)
{
    const float shift = static_cast<float>(frame) / static_cast<float>(frames) * kTileWidth;
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            if (!insideHex(x + 0.5f - kTileWidth / 2.0f, y + 0.5f - kTileHeight / 2.0f))
                continue;
            const float fx = std::fmod(x + 0.5f + shift, static_cast<float>(kTileWidth)) / kTileWidth - 0.5f;
            const float fy = (y + 0.5f) / kTileHeight - 0.5f;
            const float a = std::max(0.0f, 1.0f - std::hypot(fx * 1.6f, fy * 2.4f)) * strength;
            p.blend(ox + x, oy + y, Rgba{235, 235, 240, static_cast<uint8_t>(a * 255.0f)});
        }
}

// The sheet "counters" (the sample models' counters, for the selected unit's panel) and the mod's
// fog animations "fog-near-1/", "fog-near-2/" and "fog-far-1/" (frame animations of eight frames).
bool writeBattleExtras(const std::string& folder)
{
    std::vector<HudFrame> counters;
    for (const Entry& e : kModels)
        counters.push_back({std::string("counters/") + e.name + ".png", kCounter, kCounter,
            [&e](Picture& p, int ox, int oy) { drawCounter(p, ox, oy, e, 0, e.variants); }});
    std::filesystem::create_directories(folder + "counters");
    bool ok = writeHudSheet(folder + "counters/", "counters", counters, 8);
    constexpr int kFogFrames = 8;
    for (const auto& [name, strength] :
        {std::pair<const char*, float>{"fog-near-1", 0.35f}, {"fog-near-2", 0.5f}, {"fog-far-1", 0.6f}}) {
        std::vector<HudFrame> wisps;
        for (int frame = 0; frame < kFogFrames; ++frame)
            wisps.push_back({std::string(name) + "/" + twoDigits(frame) + ".png", kTileWidth, kTileHeight,
                [frame, strength = strength](Picture& p, int ox, int oy) {
                    drawFogWisp(p, ox, oy, frame, kFogFrames, strength);
                }});
        std::filesystem::create_directories(folder + name);
        ok = writeHudSheet(folder + name + "/", name, wisps, kFogFrames) && ok;
    }
    return ok;
}

// ---- The menus' pictures ----

// A side's panel on the scenario and campaign screens: the side's flag on the left of a dark
// field, framed in gold for the player's side and in red for the enemy's.
void drawSidePanel(Picture& p, int ox, int oy, int w, int h, const FlagRow& flag, bool player)
{
    const Rgba frame = player ? Rgba{176, 142, 80, 255} : Rgba{170, 60, 50, 255};
    drawBox(p, ox, oy, w, h, {30, 36, 50, 255}, {16, 20, 28, 255});
    drawBox(p, ox + 1, oy + 1, w - 2, h - 2, {30, 36, 50, 255}, frame);
    drawBox(p, ox + 2, oy + 2, w - 4, h - 4, {30, 36, 50, 255}, frame);
    // The flag in the left third, the panel's right part left for the side's name.
    const int fh = h / 2;
    const int fw = fh * 3 / 2;
    drawFlag(p, ox + 12, oy + (h - fh) / 2, fw, fh, flag);
}

// A score screen's picture: the flag's bands darkened inside an oval ring of `ring`.
void drawOutcome(Picture& p, int ox, int oy, int w, int h, const FlagRow& flag, Rgba ring)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f);
            const float dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float d = std::hypot(dx, dy);
            if (d > 0.98f)
                continue;
            const Rgba band = flagPixel(flag, x, y, w, h);
            const Rgba dim{static_cast<uint8_t>(band.r / 4 + 20), static_cast<uint8_t>(band.g / 4 + 24),
                static_cast<uint8_t>(band.b / 4 + 34), 255};
            p.blend(ox + x, oy + y, d > 0.93f ? ring : dim);
        }
}

// A landscape seen from above for the scenario and map previews: fields, woods, villages, roads
// and streams, each a list of strokes in fractions of the picture.
struct Stroke {
    enum Kind { Road, Stream, Wood, Village } kind;
    float x0, y0, x1, y1;
};

void drawLandscape(Picture& p, int ox, int oy, int w, int h, const std::vector<Stroke>& strokes)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Fields in broad bands of two greens and a ripe one.
            const int band = ((x / 45) + (y / 38) * 2) % 5;
            const Rgba ground = band == 0 ? Rgba{176, 164, 96, 255} : band % 2 ? Rgba{112, 150, 74, 255} : Rgba{98, 138, 66, 255};
            p.blend(ox + x, oy + y, ground);
        }
    for (const Stroke& s : strokes) {
        const float x0 = s.x0 * w, y0 = s.y0 * h, x1 = s.x1 * w, y1 = s.y1 * h;
        switch (s.kind) {
        case Stroke::Road: line(p, ox, oy, x0, y0, x1, y1, 5.0f, {150, 120, 80, 255}); break;
        case Stroke::Stream: line(p, ox, oy, x0, y0, x1, y1, 6.0f, {64, 112, 176, 255}); break;
        case Stroke::Wood:
            for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
                for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                    if ((x * 7 + y * 13) % 11 < 8)
                        p.blend(ox + x, oy + y, Rgba{44, 92, 40, 255});
            break;
        case Stroke::Village:
            for (int i = 0; i < 4; ++i)
                drawBox(p, ox + static_cast<int>(x0) + (i % 2) * 14, oy + static_cast<int>(y0) + (i / 2) * 12, 10, 8,
                    {190, 80, 60, 255}, {90, 40, 30, 255});
            break;
        }
    }
    drawBox(p, ox, oy, w, h, {0, 0, 0, 0}, {16, 20, 28, 255});
}

// The sheet "core-start-4444" (the sides' panels, side buttons and check boxes, the campaign map's
// region icon), the sample scenarios' previews (sheet "scenario-previews", frames named as the
// mod's "preview" entries) and the army builder's map preview of the crossroads.
bool writeMenuArt(const std::string& folder)
{
    using namespace std::placeholders;
    std::vector<HudFrame> start;
    for (const FlagRow& flag : kFlags) {
        const std::string code = std::string(flag.name).substr(std::string("core-ingame/flag-").size(), 2);
        for (const bool player : {true, false})
            start.push_back({"core-start-4444/panel-" + std::string(player ? "player-" : "enemy-") + code + ".png", 260, 120,
                std::bind(drawSidePanel, _1, _2, _3, 260, 120, std::cref(flag), player)});
        start.push_back({"core-start-4444/button-play-as-" + code + ".png", 180, 44,
            [&flag](Picture& p, int ox, int oy) {
                drawButton(p, ox, oy, 180, 44, kBrownButton, false, false, 0);
                drawFlag(p, ox + 8, oy + 8, 42, 28, flag);
            }});
        for (const bool selected : {false, true})
            start.push_back({"core-start-4444/radio-button-" + code + (selected ? "-selected" : "") + ".png", 48, 36,
                [&flag, selected](Picture& p, int ox, int oy) {
                    drawBox(p, ox, oy, 48, 36, {30, 36, 50, 255}, selected ? Rgba{250, 210, 40, 255} : Rgba{90, 90, 96, 255});
                    drawFlag(p, ox + 6, oy + 6, 36, 24, flag);
                }});
    }
    start.push_back({"core-start-4444/map-icon-unlocked.png", 32, 32,
        [](Picture& p, int ox, int oy) { drawBadge(p, ox, oy, 32, {250, 210, 40, 255}, kWhite, 0); }});
    std::filesystem::create_directories(folder + "core-start-4444");
    bool ok = writeHudSheet(folder + "core-start-4444/", "core-start-4444", start, 4);

    using S = Stroke;
    // Where the Quatre Bras map (standard/quatre-bras/world.json, 30 columns and 20 rows) has them,
    // its last row at the top as the battle draws it: the road down column 15, the road of row 13
    // from the west to the crossing, the road east from the crossing (row 9) to the bridge and on
    // south-east, the stream down columns 20 and 21, the woods of rows 6 to 10 in the west and 11 to
    // 13 in the east, the two farms by the crossroads.
    const std::vector<Stroke> quatreBras = {{S::Wood, 0.1f, 0.48f, 0.27f, 0.72f}, {S::Wood, 0.77f, 0.33f, 0.87f, 0.46f},
        {S::Road, 0.5f, 0.0f, 0.5f, 1.0f}, {S::Road, 0.2f, 0.35f, 0.5f, 0.35f}, {S::Road, 0.5f, 0.55f, 0.72f, 0.55f},
        {S::Road, 0.72f, 0.55f, 0.98f, 0.8f}, {S::Stream, 0.68f, 0.0f, 0.68f, 1.0f}, {S::Village, 0.45f, 0.5f, 0, 0},
        {S::Village, 0.52f, 0.36f, 0, 0}};
    // Where the Ligny map (standard/ligny/world.json, 32 columns and 22 rows) has them, its last row
    // at the top: the brook down columns 13 to 16 from south to north, the road from column 4 of the
    // top row south-east to the bridge by the brook, the farm track of row 10 across the brook, the
    // woods of rows 7 to 12 in the west and the farms along the brook by the track.
    const std::vector<Stroke> ligny = {{S::Stream, 0.48f, 0.0f, 0.46f, 0.2f}, {S::Stream, 0.46f, 0.2f, 0.46f, 0.45f},
        {S::Stream, 0.46f, 0.45f, 0.43f, 0.58f}, {S::Stream, 0.43f, 0.58f, 0.43f, 1.0f}, {S::Road, 0.13f, 0.0f, 0.4f, 1.0f},
        {S::Road, 0.29f, 0.52f, 0.53f, 0.52f}, {S::Wood, 0.12f, 0.43f, 0.28f, 0.7f}, {S::Village, 0.34f, 0.41f, 0, 0},
        {S::Village, 0.44f, 0.53f, 0, 0}};
    // Where the crossroads map (meeting-engagement/crossroads/world.json) has them, its last row at
    // the top as the battle draws it: the road of row 7, the road down columns 11 and 12, the woods
    // of rows 4 to 6 in the west and 9 to 11 in the east, the farmhouse above the crossing.
    const std::vector<Stroke> crossroads = {{S::Road, 0.0f, 0.533f, 1.0f, 0.533f}, {S::Road, 0.489f, 0.0f, 0.489f, 1.0f},
        {S::Wood, 0.043f, 0.567f, 0.326f, 0.767f}, {S::Wood, 0.652f, 0.233f, 0.934f, 0.433f}, {S::Village, 0.51f, 0.43f, 0, 0}};
    constexpr int kPreviewWidth = 360;
    constexpr int kPreviewHeight = 270;
    const auto landscape = [](const std::vector<Stroke>& strokes) {
        return [strokes](Picture& p, int ox, int oy) { drawLandscape(p, ox, oy, kPreviewWidth, kPreviewHeight, strokes); };
    };
    std::filesystem::create_directories(folder + "scenario-previews");
    ok = writeHudSheet(folder + "scenario-previews/", "scenario-previews",
             {{"preview-quatre-bras.png", kPreviewWidth, kPreviewHeight, landscape(quatreBras)},
                 {"preview-ligny.png", kPreviewWidth, kPreviewHeight, landscape(ligny)}},
             2) && ok;
    // The score screens' pictures behind the scores: the local side's flag, dimmed, in a ring of
    // the outcome's colour.
    constexpr std::pair<const char*, Rgba> kOutcomes[] = {
        {"victory", {230, 190, 80, 255}}, {"defeat", {150, 40, 30, 255}}, {"draw", {150, 150, 150, 255}}};
    for (const FlagRow& flag : kFlags) {
        const std::string code = std::string(flag.name).substr(std::string("core-ingame/flag-").size(), 2);
        for (const auto& [outcome, ring] : kOutcomes) {
            const std::string sheet = "score-screen-background-" + std::string(outcome) + "-" + code;
            std::filesystem::create_directories(folder + sheet);
            ok = writeHudSheet(folder + sheet + "/", sheet,
                     {{sheet + "/background.png", 1024, 768,
                         [&flag, ring = ring](Picture& p, int ox, int oy) { drawOutcome(p, ox, oy, 1024, 768, flag, ring); }}},
                     1) &&
                ok;
        }
    }
    // The plain button faces of the screens built in code (the test scenario screen).
    std::filesystem::create_directories(folder + "Default");
    for (const auto& [name, pressed] : {std::pair<const char*, bool>{"Button_Normal", false}, {"Button_Press", true}}) {
        Picture face(256, 80);
        drawButton(face, 0, 0, 256, 80, kBrownButton, pressed, false, 0);
        ok = writePng(folder + "Default/" + name + ".png", face) && ok;
    }
    Picture disabled(256, 80);
    drawButton(disabled, 0, 0, 256, 80, kGreyButton, false, false, 0);
    ok = writePng(folder + "Default/Button_Disable.png", disabled) && ok;
    std::filesystem::create_directories(folder + "map-preview-random-map-core");
    ok = writeHudSheet(folder + "map-preview-random-map-core/", "map-preview-random-map-core",
             {{"map-preview-random-map-core/crossroads.png", kPreviewWidth, kPreviewHeight, landscape(crossroads)}}, 1) &&
        ok;
    return ok;
}

// A 16-bit mono WAV of the given notes (Hz), each `seconds` long, with a short fade at both ends.
bool writeTune(const std::string& path, const std::vector<float>& notes, float seconds)
{
    constexpr int kRate = 22050;
    std::vector<int16_t> samples;
    for (float note : notes) {
        const int n = static_cast<int>(seconds * kRate);
        for (int i = 0; i < n; ++i) {
            const float envelope = std::min(1.0f, std::min(static_cast<float>(i), static_cast<float>(n - i)) / 400.0f);
            samples.push_back(static_cast<int16_t>(9000.0f * envelope * std::sin(2.0f * kPi * note * i / kRate)));
        }
    }
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return out.good();
}

} // namespace

// The texture of the program's debris model (the shell burst's shards, written by
// tools/modelgen beside it): speckled earth and stone.
bool writeDebrisTexture(const std::string& folder)
{
    Picture p(64, 64);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float grain = speckle(x, y, 17);
            const float stone = speckle(x / 8, y / 8, 23);
            const auto shade = static_cast<uint8_t>(70 + 60 * grain);
            p.blend(x, y, stone > 0.6f ? Rgba{static_cast<uint8_t>(shade + 20), static_cast<uint8_t>(shade + 20), static_cast<uint8_t>(shade + 15), 255}
                                       : Rgba{static_cast<uint8_t>(shade + 30), static_cast<uint8_t>(shade + 5), static_cast<uint8_t>(shade / 2), 255});
        }
    return writePng(folder + "debris.png", p);
}

// The sheet of the flag armature (its data file lies beside it): a pole, and a cloth of three
// bands whose left edge is the pole's side. Its pixels are half points: the flag's data places
// them in points, and the program shows its art at the content scale 2 of its default
// "texture-res" ("high").
bool writeArmatureArt(const std::string& folder)
{
    constexpr int kScale = 2;
    constexpr int kPoleWidth = 8 * kScale, kPoleHeight = 130 * kScale;
    constexpr int kClothWidth = 96 * kScale, kClothHeight = 64 * kScale;
    Picture p(kPoleWidth + 2 + kClothWidth, kPoleHeight);
    drawBox(p, 0, 0, kPoleWidth, kPoleHeight, {168, 150, 120, 255}, {96, 84, 66, 255});
    const Rgba bands[] = {{40, 70, 160, 255}, {236, 232, 220, 255}, {190, 40, 44, 255}};
    for (int band = 0; band < 3; ++band)
        drawBox(p, kPoleWidth + 2, band * kClothHeight / 3, kClothWidth, kClothHeight / 3 + (band == 2 ? 1 : 0),
            bands[band], bands[band]);
    drawBox(p, kPoleWidth + 2, 0, kClothWidth, kClothHeight, {0, 0, 0, 0}, {60, 40, 30, 255});
    return writeSheet(folder, "flag", p,
        {{"pole.png", 0, 0, kPoleWidth, kPoleHeight}, {"cloth.png", kPoleWidth + 2, 0, kClothWidth, kClothHeight}});
}

// The 3D effects' particle textures (data/particle3d/scripts name them through their materials):
// soft round puffs whose alpha falls off from the middle; smoke is speckled grey, the flash and the
// spark bright. White where the particle colour should show through.
struct ParticleTexture {
    const char* name;
    Rgba colour;
    float falloff;  // the power of the fall-off: higher keeps the middle solid longer
    float grain;    // how much speckle takes from the alpha
};

constexpr ParticleTexture kParticleTextures[] = {
    {"smoke.png", {225, 225, 220, 255}, 1.5f, 0.35f},
    {"flash.png", {255, 240, 190, 255}, 3.0f, 0.0f},
    {"spark.png", {255, 255, 255, 255}, 0.8f, 0.0f},
};

bool writeParticleTextures(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    bool ok = true;
    for (const ParticleTexture& t : kParticleTextures) {
        Picture p(32, 32);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - 16.0f) / 16.0f;
                const float dy = (static_cast<float>(y) + 0.5f - 16.0f) / 16.0f;
                const float edge = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                const float alpha = std::pow(edge, 1.0f / t.falloff) * (1.0f - t.grain * speckle(x / 3, y / 3, 31));
                Rgba c = t.colour;
                c.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
                p.blend(x, y, c);
            }
        ok = writePng(folder + t.name, p) && ok;
    }
    return ok;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vandrel_artgen <output folder>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    std::filesystem::create_directories(root + "sd");
    std::filesystem::create_directories(root + "sounds");
    bool ok = writeTileSheet(root + "sd/");
    ok = writeItemSheet(root + "sd/") && ok;
    for (const Entry& e : kModels)
        ok = writeModelSheet(root + "sd/", e) && ok;
    // The battle's panels load the "core-ingame-4444" frames from a sheet of that name; the HUD and
    // the combat panels' sheets hold them too.
    std::vector<HudFrame> of4444;
    ok = writeHudSheets(root + "sd/", of4444) && ok;
    ok = writePanelSheet(root + "sd/", of4444) && ok;
    std::filesystem::create_directories(root + "sd/core-ingame-4444");
    ok = writeHudSheet(root + "sd/core-ingame-4444/", "core-ingame-4444", of4444, 8) && ok;
    ok = writeBattleExtras(root + "sd/") && ok;
    ok = writeHelpSheets(root + "sd/") && ok;
    ok = writeInfoPanelArt(root + "sd/") && ok;
    ok = writeMenuArt(root + "sd/") && ok;
    ok = writeDebrisTexture(root + "sd/") && ok;
    std::filesystem::create_directories(root + "sd/armatures");
    ok = writeArmatureArt(root + "sd/armatures/") && ok;
    ok = writeParticleTextures(root + "sd/particle3d/textures/") && ok;
    // The shell burst's shards are the debris model, textured through their material.
    ok = writeDebrisTexture(root + "sd/particle3d/textures/") && ok;
    ok = writeTune(root + "sounds/victory.wav", {523.25f, 659.25f, 783.99f, 1046.5f}, 0.15f) && ok;
    ok = writeTune(root + "sounds/defeat.wav", {392.0f, 349.23f, 311.13f, 261.63f}, 0.2f) && ok;
    ok = writeTune(root + "sounds/click.wav", {1568.0f}, 0.03f) && ok;
    if (!ok) {
        std::fprintf(stderr, "vandrel_artgen: could not write the sample art into %s\n", root.c_str());
        return 1;
    }
    return 0;
}
