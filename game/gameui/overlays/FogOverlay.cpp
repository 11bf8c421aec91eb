// The fog mask of a hex adds the weights 4, 8, 16, 32, 1, 2 of its sides 0 to 5 whose neighbour is
// missing or visible: 63 means nothing hidden around. On a flat map the hidden hexes are covered
// with as few tiles as possible: 4 x 4 blocks at row and column multiples of 4, then 2 x 2 blocks,
// then single tiles. The border ring (rows -1 and R, columns -1 and C, corners listed twice) is
// drawn whenever something of the map is visible.
#include "gameui/overlays/FogOverlay.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "gameui/input/InputHandler.h"
#include "renderer/Texture2D.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace fog_overlay {
// Hill heights and factors at or below this count as zero, which makes the map flat for the fog.
constexpr float kEpsilon = 1.1920929e-7f;
// The weights add up to 63, so a mask is also a tile number from 0 to 63. A side adds its weight
// when it is clear of fog: if only side 1 is hidden, the mask is 63 - 8 = 55.
constexpr int kSideWeights[6] = {4, 8, 16, 32, 1, 2};
// Two tables are needed because odd rows sit half a hex to the left. From row 0, column 3, side 0
// leads to row 1, column 4; from row 1, column 3, it leads to row 2, column 3.
constexpr int kEvenRow[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}}; // (row, column) steps
constexpr int kOddRow[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Serves the ring cells, which have no Hex to ask for a centre. For row -1, row & 1 is 1 as well,
// so that row is shifted like the other odd ones: its column 2 lies at 3 half widths, against 4 in
// row 0.
ax::Vec2 cellCentre(int32_t col, int32_t row)
{
    return {static_cast<float>(2 * col - (row & 1)) * staticmodel::kHalfHexWidth, static_cast<float>(row)};
}

// Tiles 64 and 65 cover blocks of 4 and 16 hexes and have names outside the numbered pattern;
// lower numbers are fog masks.
std::string tileName(int32_t tile)
{
    if (tile == 64)
        return "core-ingame-alpha-fow/fow63-04.png";
    if (tile == 65)
        return "core-ingame-alpha-fow/fow63-16.png";
    return numberedFrameName("core-ingame-alpha-fow/fow", tile);
}

uint32_t seedOf(const std::string& text)
{
    uint32_t hash = 2166136261u; // FNV-1a: the same seed for the same scenario on every run
    // The hash relies on unsigned overflow wrapping round. The cast to uint8_t gives bytes above
    // 127 the same value whether char is signed or not.
    for (const char c : text)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}
} // namespace fog_overlay

FogOverlay::FogOverlay(ax::Node& parent, const staticmodel::Mod& mod, vdl::utils::ShaderManager& shaders,
    const art::Frames& frames, art::FrameAnimationManager& animations)
    : m_mod(mod), m_parent(parent), m_animations(animations), m_programs(shaders), m_frames(frames)
{
    using namespace fog_overlay;
    // Keeps only animations the manager finds, together with the trailing slash they are looked up
    // by, so that showAnimated() can pass the stored text straight to get().
    for (const auto name : mod.getFogOfWarAnimations())
        if (m_animations.get(std::string(vdl::utils::StringPool::c_str(name)) + "/") != nullptr)
            m_nearAnimations.push_back(std::string(vdl::utils::StringPool::c_str(name)) + "/");
    for (const auto name : mod.getFogOfWarAnimationsFar())
        if (m_animations.get(std::string(vdl::utils::StringPool::c_str(name)) + "/") != nullptr)
            m_farAnimations.push_back(std::string(vdl::utils::StringPool::c_str(name)) + "/");
    m_heightTexture = retainHeightTexture();
    if (m_heightTexture == nullptr) {
        // Tiles placed with zero sizes would land on the map's origin: draw none at all.
        logger_log(LOGGER_WARNING, "FogOverlay: missing texture '%s'; the fog is not drawn", kHeightTextureName);
        // Leaves m_heightMode false and the sizes unset; showVisibility() tests the same null
        // texture before it draws.
        return;
    }
    m_hexSpacing = usableHexSpacing(mod);
    m_hillHeight = mod.getHillHeight();
    m_heightFactor = mod.getHeightFactor();
    // A tile's rise is the product of both values, so if either is near zero the hexes lie level
    // and hidden ones can be merged into blocks.
    m_heightMode = m_heightFactor > kEpsilon && m_hillHeight > kEpsilon;
}

FogOverlay::~FogOverlay()
{
    if (m_heightTexture != nullptr)
        m_heightTexture->release();
}

void FogOverlay::addRequiredResources(std::set<std::string>& names) const
{
    names.insert("core-ingame-alpha-height.plist");
    names.insert("core-ingame-alpha-fow.plist");
    // Reads the mod's list, not m_nearAnimations, which lacks the animations not found at
    // construction and has slashes added. A name "mist" gives "mist/mist.plist".
    for (const auto name : m_mod.getFogOfWarAnimations()) {
        const std::string text = vdl::utils::StringPool::c_str(name);
        names.insert(text + "/" + text + ".plist");
    }
}

// Has to run before showVisibility(), which does nothing without a world and uses the tables sized
// here. The world is not owned and must stay alive until clear() or the next setWorld(). Animation
// records are dropped by clear(), not here.
void FogOverlay::setWorld(const staticmodel::World* world)
{
    m_world = world;
    m_animated = world != nullptr && !m_nearAnimations.empty() && m_mod.isAnimatedFogOfWarBaseTerrain(world->baseTerrain()) &&
        !world->safFlag();
    m_pending.assign(world != nullptr ? static_cast<size_t>(world->hexCount()) : 0, false);
    m_random.seed(world != nullptr ? fog_overlay::seedOf(world->name()) : 0u);
    // 66 slots hold the masks 0 to 63 and the two block tiles. Emptying them makes the frames be
    // looked up afresh for the new world.
    m_tileFrames.assign(66, nullptr);
    m_tileLooked.assign(66, false);
    m_heightFrames.assign(64, nullptr);
}

void FogOverlay::clear()
{
    m_world = nullptr;
    // hideAll() reaches only the pooled tiles, and the records hold the overlay's only pointers to
    // the animated sprites, so these have to be hidden before the lists are emptied.
    for (std::vector<Record>* records : {&m_hexRecords, &m_borderRecords})
        for (Record& record : *records)
            if (record.sprite != nullptr)
                record.sprite->setVisible(false);
    m_hexRecords.clear();
    m_borderRecords.clear();
    hideAll();
}

void FogOverlay::hideAll()
{
    m_height.hideAll();
    m_flat.hideAll();
    m_shownTiles.clear();
}

std::vector<std::string> FogOverlay::shownTileNames() const
{
    std::vector<std::string> names;
    for (const int32_t tile : m_shownTiles)
        names.push_back(fog_overlay::tileName(tile));
    return names;
}

bool FogOverlay::inMap(int32_t col, int32_t row) const
{
    return col >= 0 && row >= 0 && col < m_world->cols() && row < m_world->rows();
}

// Callers check inMap() first, because a wrong column would land in another row: on a map 10 wide,
// column -1 of row 1 gives index 9, the last hex of row 0. An index past the end of the vector
// counts as hidden.
bool FogOverlay::visibleAt(int32_t col, int32_t row, const std::vector<bool>& visible) const
{
    const size_t index = static_cast<size_t>(row * m_world->cols() + col);
    return index < visible.size() && visible[index];
}

// Cells outside the map count as clear, so the map's edge alone causes no edge tile. For a visible
// hex 63 means that no tile is drawn, while for a hidden one the same number is the full cover.
int32_t FogOverlay::fogMask(int32_t col, int32_t row, const std::vector<bool>& visible) const
{
    const auto& steps = (row & 1) ? fog_overlay::kOddRow : fog_overlay::kEvenRow;
    int32_t mask = 0;
    for (int side = 0; side < 6; ++side) {
        const int32_t r = row + steps[side][0];
        const int32_t c = col + steps[side][1];
        if (!inMap(c, r) || visibleAt(c, r, visible))
            mask += fog_overlay::kSideWeights[side];
    }
    return mask;
}

// The tile must lie between 0 and 65, since it indexes the tables unchecked. A tile goes to the
// height pool only if its hex has a lower neighbour, height mode is on and the height program
// exists.
void FogOverlay::drawTile(int32_t tile, int32_t level, bool lower, ax::Vec2 point, int32_t heightMask)
{
    const size_t slot = static_cast<size_t>(tile);
    // The flag tells a frame not yet looked up from one that is missing, as both are null; a
    // missing frame is thus searched for once per world.
    if (!m_tileLooked[slot]) {
        m_tileLooked[slot] = true;
        m_tileFrames[slot] = m_frames.findFrame(fog_overlay::tileName(tile));
    }
    ax::SpriteFrame* frame = m_tileFrames[slot];
    if (frame == nullptr) {
        logger_log(LOGGER_WARNING, "Missing tile %s", fog_overlay::tileName(tile).c_str());
        return;
    }
    // A hex with a lower neighbour is drawn one step down. With a hill height of 0.5 and a factor
    // of 1, level 2 rises by 1.0, or by 0.5 if a neighbour is lower.
    const float y = point.y + (m_hillHeight * static_cast<float>(level) - (lower ? m_hillHeight : 0.0f)) * m_heightFactor;
    const ax::Vec2 position = art::layerPosition(m_hexSpacing, {point.x, y});
    const bool height = lower && m_heightMode && m_programs.height() != nullptr;
    bool reused = false;
    SpritePool& pool = height ? m_height : m_flat;
    ax::Sprite* sprite = pool.take(frame, m_parent, m_frames, reused);
    if (sprite == nullptr)
        return;
    sprite->setColor(ax::Color3B(0, 0, 0));
    sprite->setPosition(position);
    if (height) {
        // A height sprite needs a state of its own because its shading depends on its tile and
        // height mask. A reused sprite keeps its state, so the shading is applied again below for
        // the new hex.
        if (!reused)
            sprite->setProgramState(m_programs.newHeightState(), true);
        ax::SpriteFrame*& heightFrame = m_heightFrames[static_cast<size_t>(heightMask & 63)];
        if (heightFrame == nullptr)
            heightFrame = m_frames.findFrame(numberedFrameName("core-ingame-alpha-height/height", heightMask & 63));
        if (heightFrame != nullptr) {
            const HeightShading shading{m_heightTexture, m_hillHeight, m_hexSpacing.y, m_heightFactor, &m_programs.uniforms()};
            shading.apply(*sprite->getProgramState(), *frame, *heightFrame, 0.5f);
        }
    } else if (m_programs.flatState() != nullptr && sprite->getProgramState() != m_programs.flatState()) {
        // Flat tiles share this one state, so showVisibility() can set their opacity once at the
        // end.
        sprite->setProgramState(m_programs.flatState());
    }
    pool.show(sprite);
    m_shownTiles.push_back(tile);
}

// The order is fixed for a given map size, and showAnimated() relies on it to match entry k with
// m_borderRecords[k]. A map of 10 columns and 8 rows gives 2 x 12 + 2 x 10 = 44 entries.
void FogOverlay::borderCells(std::vector<Cell>& out) const
{
    out.clear();
    const int32_t cols = m_world->cols();
    const int32_t rows = m_world->rows();
    for (const int32_t row : {-1, rows})
        for (int32_t col = -1; col <= cols; ++col)
            out.push_back({fog_overlay::cellCentre(col, row), col, row});
    for (const int32_t col : {-1, cols})
        for (int32_t row = -1; row <= rows; ++row)
            out.push_back({fog_overlay::cellCentre(col, row), col, row});
}

void FogOverlay::showVisibility(const std::vector<bool>& visible)
{
    if (m_world == nullptr || m_heightTexture == nullptr)
        return;
    if (m_animated) {
        showAnimated(visible);
        return;
    }
    // The tiles are rebuilt from nothing on each call, so the old ones must go first.
    hideAll();
    const int32_t cols = m_world->cols();
    const int32_t rows = m_world->rows();
    const int32_t count = m_world->hexCount();
    m_pending.assign(static_cast<size_t>(count), false);
    bool anyPending = false;
    bool anyVisible = false;
    for (int32_t i = 0; i < count; ++i) {
        const staticmodel::Hex& hex = *m_world->hexAt(i);
        if (visibleAt(hex.col(), hex.row(), visible)) {
            anyVisible = true;
            const int32_t mask = fogMask(hex.col(), hex.row(), visible);
            if (mask != 63)
                drawTile(mask, hex.height(), hex.hasLowerNeighbour(), hex.centre(), hex.sameHeightMask());
        } else if (m_heightMode) {
            // Hidden hexes cannot be merged here, since each needs its own height and mask.
            drawTile(63, hex.height(), hex.hasLowerNeighbour(), hex.centre(), hex.sameHeightMask());
        } else {
            m_pending[static_cast<size_t>(i)] = true;
            anyPending = true;
        }
    }
    if (!m_heightMode && anyPending) {
        struct Block {
            int32_t size;
            int32_t tile;
            ax::Vec2 offset;
        };
        // Each offset leads from the first hex's centre to the mean of the covered centres. In
        // half hex widths, four columns average 3 in even rows and 2 in odd rows, so 2.5 overall;
        // two columns average 1 and 0, so 0.5. This holds only if the block starts on an even row,
        // which steps of 4 and 2 from row 0 ensure.
        for (const Block& block : {Block{4, 65, {1.4433756f, 1.5f}}, Block{2, 64, {0.28867513f, 0.5f}}}) {
            // The 4 x 4 pass has to come first, or the small blocks would use up its hexes. A
            // wholly hidden 6 x 6 map takes one large block and five small ones, 16 + 20 = 36
            // hexes. Blocks that would cross the map's edge are not tried.
            for (int32_t row = 0; row + block.size <= rows; row += block.size)
                for (int32_t col = 0; col + block.size <= cols; col += block.size) {
                    bool all = true;
                    for (int32_t r = row; r < row + block.size && all; ++r)
                        for (int32_t c = col; c < col + block.size && all; ++c)
                            all = m_pending[static_cast<size_t>(r * cols + c)];
                    if (!all)
                        continue;
                    // Clearing the flags keeps the later passes off the hexes just covered.
                    for (int32_t r = row; r < row + block.size; ++r)
                        for (int32_t c = col; c < col + block.size; ++c)
                            m_pending[static_cast<size_t>(r * cols + c)] = false;
                    const ax::Vec2 first = m_world->hexAt(row * cols + col)->centre();
                    drawTile(block.tile, 0, false, first + block.offset, 63);
                }
        }
        for (int32_t i = 0; i < count; ++i)
            if (m_pending[static_cast<size_t>(i)]) {
                const staticmodel::Hex& hex = *m_world->hexAt(i);
                drawTile(63, hex.height(), hex.hasLowerNeighbour(), hex.centre(), hex.sameHeightMask());
                m_pending[static_cast<size_t>(i)] = false;
            }
    }
    // anyPending stays true after the flags are cleared. On a flat map a hex is either visible or
    // pending, so a wholly hidden map gets its ring too.
    if (anyVisible || anyPending || m_heightMode) {
        std::vector<Cell> cells;
        borderCells(cells);
        for (const Cell& cell : cells) {
            const auto& steps = (cell.row & 1) ? fog_overlay::kOddRow : fog_overlay::kEvenRow;
            bool someVisible = false;
            // Unlike in fogMask(), an outside neighbour is not clear by itself. If only the hex at
            // row 0, column 3 is visible, the cell at row -1, column 3 counts side 0 (that hex, 4)
            // and side 1 (the cell at column 4, which touches it, 8): mask 12.
            int32_t mask = 0;
            for (int side = 0; side < 6; ++side) {
                const int32_t r = cell.row + steps[side][0];
                const int32_t c = cell.col + steps[side][1];
                bool counts = false;
                if (inMap(c, r)) {
                    counts = visibleAt(c, r, visible);
                    someVisible = someVisible || counts;
                } else {
                    // An outside cell counts when it touches a visible hex of the map.
                    const auto& outer = (r & 1) ? fog_overlay::kOddRow : fog_overlay::kEvenRow;
                    for (int k = 0; k < 6 && !counts; ++k)
                        counts = inMap(c + outer[k][1], r + outer[k][0]) && visibleAt(c + outer[k][1], r + outer[k][0], visible);
                }
                if (counts)
                    mask += fog_overlay::kSideWeights[side];
            }
            // Without a visible neighbour in the map the cell is fully covered, whatever its mask.
            if (!someVisible)
                drawTile(63, 0, false, cell.centre, 63);
            else if (mask != 63)
                drawTile(mask, 0, false, cell.centre, 63);
        }
    }
    if (m_programs.flatState() != nullptr)
        setFloatAt(*m_programs.flatState(), m_programs.uniforms().flatOpacity, 0.5f);
}

// The remainder keeps the last four decimal digits: 12345 gives 0.2345. The results follow from
// the seed alone, whereas the standard distributions may differ between libraries.
float FogOverlay::randomUnit()
{
    return static_cast<float>(m_random() % 10000u) * 0.0001f;
}

// Creates the sprite on first use and leaves it to the parent, so the record's pointer is not
// owning. If creation fails, the next call tries again. Without a frame for the current time the
// sprite keeps its old one.
void FogOverlay::placeRecord(Record& record, const art::FrameAnimation* animation, ax::Vec2 point, int32_t level,
    bool withOffset)
{
    if (record.sprite == nullptr) {
        record.sprite = m_frames.createEmptySprite();
        if (record.sprite == nullptr)
            return;
        record.sprite->setScale(m_frames.getScale() * 2.0f);
        m_parent.addChild(record.sprite);
    }
    record.sprite->setVisible(true);
    if (ax::SpriteFrame* frame = animation != nullptr ? animation->frameAtTime(record.time) : nullptr)
        record.sprite->setSpriteFrame(frame);
    const ax::Vec2 offset = withOffset ? ax::Vec2(record.offsetX, record.offsetY) : ax::Vec2();
    const float y = point.y + offset.y + m_hillHeight * static_cast<float>(level) * m_heightFactor;
    record.sprite->setPosition(art::layerPosition(m_hexSpacing, {point.x + offset.x, y}));
}

void FogOverlay::showAnimated(const std::vector<bool>& visible)
{
    const int32_t count = m_world->hexCount();
    if (static_cast<int32_t>(visible.size()) != count)
        return;
    // Offsets are drawn once per hex and kept, so the fog does not jump when visibility changes.
    // They run from -0.15 to just under 0.15.
    while (static_cast<int32_t>(m_hexRecords.size()) < count) {
        Record record;
        record.offsetX = randomUnit() * 0.3f - 0.15f;
        record.offsetY = randomUnit() * 0.3f - 0.15f;
        m_hexRecords.push_back(record);
    }
    std::vector<int32_t> levels(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        levels[static_cast<size_t>(i)] = visible[static_cast<size_t>(i)] ? 0 : 100;
    // Spreads the distance from the visible hexes: 0 is visible, 1 and 2 are that many steps away,
    // and 100 is anything farther. Along a line leading away from sight the levels read 0, 1, 2,
    // 100, 100.
    for (int32_t ring = 0; ring < 2; ++ring)
        for (int32_t i = 0; i < count; ++i) {
            if (levels[static_cast<size_t>(i)] != ring)
                continue;
            const staticmodel::Hex& hex = *m_world->hexAt(i);
            for (int side = 0; side < 6; ++side)
                if (const staticmodel::Hex* next = hex.neighbour(side))
                    if (levels[static_cast<size_t>(next->index())] > ring + 1)
                        levels[static_cast<size_t>(next->index())] = ring + 1;
        }
    const auto pick = [this](const std::vector<std::string>& list) -> const art::FrameAnimation* {
        return list.empty() ? nullptr : m_animations.get(list[m_random() % list.size()]);
    };
    for (int32_t i = 0; i < count; ++i) {
        Record& record = m_hexRecords[static_cast<size_t>(i)];
        const staticmodel::Hex& hex = *m_world->hexAt(i);
        record.level = levels[static_cast<size_t>(i)];
        // Terrain type 4 shows no animation, but such hexes have already passed their distance on
        // to their neighbours.
        if (record.level == 0 || static_cast<int>(hex.terrainType()) == 4) {
            if (record.sprite != nullptr)
                record.sprite->setVisible(false);
            continue;
        }
        const bool nearFlag = m_farAnimations.empty() || record.level < 3;
        // A new animation is picked only if there is none or the hex changes between near and far;
        // otherwise it runs on undisturbed. The random start time keeps hexes with the same
        // animation out of step.
        if (record.animation == nullptr || record.nearFlag != nearFlag) {
            record.animation = pick(nearFlag ? m_nearAnimations : m_farAnimations);
            record.nearFlag = nearFlag;
            record.time = record.animation != nullptr ? record.animation->getDuration() * randomUnit() : 0.0f;
        }
        placeRecord(record, record.animation, hex.centre(), hex.height(), record.level >= 3);
    }
    std::vector<Cell> cells;
    borderCells(cells);
    m_borderRecords.resize(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        Record& record = m_borderRecords[k];
        const Cell& cell = cells[k];
        const auto& steps = (cell.row & 1) ? fog_overlay::kOddRow : fog_overlay::kEvenRow;
        bool nearSight = false;
        for (int side = 0; side < 6 && !nearSight; ++side) {
            const int32_t r = cell.row + steps[side][0];
            const int32_t c = cell.col + steps[side][1];
            // A cell stays free of fog if it touches a hex of level 0 or 1. Beside a hex of level
            // 2 it is covered.
            nearSight = inMap(c, r) && levels[static_cast<size_t>(r * m_world->cols() + c)] < 2;
        }
        if (nearSight || m_farAnimations.empty()) {
            if (record.sprite != nullptr)
                record.sprite->setVisible(false);
            continue;
        }
        if (record.animation == nullptr) {
            record.offsetX = randomUnit() * 0.3f - 0.15f;
            record.offsetY = randomUnit() * 0.3f - 0.15f;
            record.animation = pick(m_farAnimations);
            record.time = record.animation != nullptr ? record.animation->getDuration() * randomUnit() : 0.0f;
        }
        placeRecord(record, record.animation, cell.centre, 0, true);
    }
}

void FogOverlay::update(float dt)
{
    if (!m_animated)
        return;
    for (std::vector<Record>* records : {&m_hexRecords, &m_borderRecords})
        for (Record& record : *records) {
            // Hidden records stand still, so a sprite shown again goes on from where it stopped.
            if (record.sprite == nullptr || !record.sprite->isVisible() || record.animation == nullptr)
                continue;
            record.time += dt;
            // The overshoot is dropped: with a duration of 2.0, a time of 1.95 and a step of 0.1,
            // the animation restarts at 0, not at 0.05.
            if (record.time >= record.animation->getDuration())
                record.time = 0.0f;
            if (ax::SpriteFrame* frame = record.animation->frameAtTime(record.time))
                record.sprite->setSpriteFrame(frame);
        }
}

} // namespace gameui
