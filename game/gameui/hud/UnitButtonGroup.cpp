// The group keeps the layout's rows (bottom to top) and the order of the controls in each row (left
// to right); a control drawn at another's place (a highlight over its button, a label over its
// backing) goes with that one. Only the shown controls take room: they close up along their row,
// and an empty row gives its height away, so the block is no larger than what it shows.
#include "gameui/hud/UnitButtonGroup.h"

#include "base/Director.h"
#include "base/Node.h"
#include "gameui/combat/ClearPlace.h"
#include "menuui/UILookup.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace gameui {

namespace unit_button_group {

// The group.
constexpr const char* kControls[] = {"weaponButton0", "weaponButton1", "weaponButton2", "weaponButton3",
    "nextWeaponButton", "weaponInfoBackground", "weaponInfoLabel", "rallyButton", "rallyButtonHighlight",
    "forceMarchButton", "forceMarchHighlight", "leaderMergeButton", "leaderSelectButton", "unitJoinButton0",
    "unitJoinButton1"};

// Drawn over the group where they meet: the group need not keep clear of them.
constexpr const char* kDrawnOver[] = {"toolTipBackground", "toolTipText"};

// Between the unit's hex and the block, and between controls where the layout shows no gap.
constexpr float kGap = 8.0f;
constexpr float kSpacing = 4.0f;

ax::Rect uniteBoxes(const ax::Rect& a, const ax::Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

} // namespace unit_button_group

UnitButtonGroup::UnitButtonGroup(ax::Node* root)
{
    const ax::Node* parent = nullptr;
    for (const char* name : unit_button_group::kControls) {
        ax::Node* node = menuui::findChildByName(root, name);
        if (node == nullptr || (parent != nullptr && node->getParent() != parent))
            continue;
        parent = node->getParent();
        m_members.push_back({node, node->getPosition(), -1});
        m_passOver.push_back(node);
    }
    for (const char* name : unit_button_group::kDrawnOver)
        if (const ax::Node* node = menuui::findChildByName(root, name))
            m_passOver.push_back(node);
    if (m_members.empty())
        return;

    // Rows by height on the layout, each control after the ones left of it.
    std::vector<size_t> order(m_members.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const ax::Vec2 p = m_members[a].offset, q = m_members[b].offset;
        return p.y < q.y || (p.y == q.y && p.x < q.x);
    });
    for (size_t k = 0; k < order.size(); ++k) {
        Member& m = m_members[order[k]];
        const Member* host = nullptr;
        for (size_t j = 0; j < k && host == nullptr; ++j)
            if (m_members[order[j]].host < 0 && m_members[order[j]].offset == m.offset)
                host = &m_members[order[j]];
        if (host != nullptr) {
            m.host = static_cast<int>(host - m_members.data());
            continue;
        }
        if (m_rows.empty() || m.offset.y >= m_rows.back().y + m_rows.back().height) {
            if (!m_rows.empty())
                m_rows.back().spacing = std::max(m.offset.y - m_rows.back().y - m_rows.back().height, 0.0f);
            m_rows.push_back({m.offset.y, 0.0f, unit_button_group::kSpacing, unit_button_group::kSpacing, {}});
        }
        Row& row = m_rows.back();
        row.height = std::max(row.height, m.node->getContentSize().height + (m.offset.y - row.y));
        if (row.members.size() == 1) {
            const Member& left = m_members[row.members.front()];
            row.spacingX = std::max(m.offset.x - left.offset.x - left.node->getContentSize().width, 0.0f);
        }
        row.members.push_back(order[k]);
    }
}

bool UnitButtonGroup::shows(size_t member) const
{
    // What is drawn over a hidden control (a highlight without its button) takes no room.
    const Member& m = m_members[member];
    return m.node->isVisible() && (m.host < 0 || m_members[static_cast<size_t>(m.host)].node->isVisible());
}

std::vector<ax::Vec2> UnitButtonGroup::packedOffsets() const
{
    std::vector<ax::Vec2> at(m_members.size());
    float y = 0.0f;
    for (const Row& row : m_rows) {
        float x = 0.0f;
        bool any = false;
        for (const size_t i : row.members) {
            const Member& m = m_members[i];
            at[i] = {x, y + (m.offset.y - row.y)};
            if (!m.node->isVisible())
                continue;
            any = true;
            x += m.node->getContentSize().width * m.node->getScaleX() + row.spacingX;
        }
        if (any)
            y += row.height + row.spacing;
    }
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].host >= 0)
            at[i] = at[static_cast<size_t>(m_members[i].host)];
    return at;
}

uint32_t UnitButtonGroup::shownMask() const
{
    uint32_t mask = 0;
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].node->isVisible())
            mask |= 1u << i;
    return mask;
}

uint64_t UnitButtonGroup::surroundings() const
{
    if (m_members.empty())
        return 0;
    uint64_t digest = 1469598103934665603ull;
    for (const ax::Rect& r : shownSiblingBoxes(*m_members.front().node, m_passOver))
        for (const float v : {r.origin.x, r.origin.y, r.size.width, r.size.height})
            digest = (digest ^ static_cast<uint64_t>(static_cast<int64_t>(std::lround(v)))) * 1099511628211ull;
    return digest;
}

std::optional<ax::Rect> UnitButtonGroup::shownExtent(const std::vector<ax::Vec2>& at) const
{
    std::optional<ax::Rect> box;
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (!shows(i))
            continue;
        const ax::Rect drawn = drawnExtent(*m_members[i].node);
        const ax::Rect placed(at[i] + drawn.origin, drawn.size);
        box = box ? unit_button_group::uniteBoxes(*box, placed) : placed;
    }
    return box;
}

ax::Rect UnitButtonGroup::shownBox() const
{
    std::vector<ax::Vec2> at;
    for (const Member& m : m_members)
        at.push_back(m.node->getPosition());
    return shownExtent(at).value_or(ax::Rect::ZERO);
}

void UnitButtonGroup::place(const ax::Rect& unit, const std::vector<ax::Rect>& acted, const std::vector<ax::Rect>& others,
    const ax::Rect& map)
{
    if (m_members.empty())
        return;
    // The shown controls closed up, relative to the group's origin.
    const std::vector<ax::Vec2> offsets = packedOffsets();
    const std::optional<ax::Rect> packed = shownExtent(offsets);
    if (!packed || packed->size.width <= 0.0f || packed->size.height <= 0.0f)
        return;
    const ax::Rect& extent = *packed;
    const ax::Vec2 wanted(std::round(unit.getMaxX() + unit_button_group::kGap - extent.getMinX()),
        std::round(unit.getMinY() + (unit.size.height - extent.size.height) * 0.5f - extent.getMinY()));
    const ax::Size screen = ax::Director::getInstance()->getVisibleSize();
    const ax::Rect area(0.0f, 0.0f, screen.width, screen.height);

    // The HUD and the unit are never covered; the other units a person sees are covered only where
    // nothing else is left. The hexes the unit acts on are kept clear only while that still leaves
    // the block by the unit: a far-reaching unit's moves fill the ground around it, and a block
    // standing beyond them is lost among other counters.
    std::vector<ax::Rect> mustClear = shownSiblingBoxes(*m_members.front().node, m_passOver);
    mustClear.push_back(unit);
    std::vector<ax::Rect> counters = mustClear;
    counters.insert(counters.end(), others.begin(), others.end());
    std::vector<ax::Rect> all = counters;
    all.insert(all.end(), acted.begin(), acted.end());
    std::vector<ax::Rect> unitAndActed = mustClear;
    unitAndActed.insert(unitAndActed.end(), acted.begin(), acted.end());

    const float x0 = std::max(area.getMinX(), map.getMinX()), y0 = std::max(area.getMinY(), map.getMinY());
    const ax::Rect overMap(x0, y0, std::min(area.getMaxX(), map.getMaxX()) - x0, std::min(area.getMaxY(), map.getMaxY()) - y0);
    const bool mapShown = overMap.size.width > 0.0f && overMap.size.height > 0.0f;
    const float near = std::max(unit.size.width, unit.size.height);
    const auto besideUnit = [&](const std::optional<ax::Vec2>& p) {
        if (!p)
            return false;
        const ax::Rect box(*p + extent.origin, extent.size);
        const float dx = std::max({box.getMinX() - unit.getMaxX(), unit.getMinX() - box.getMaxX(), 0.0f});
        const float dy = std::max({box.getMinY() - unit.getMaxY(), unit.getMinY() - box.getMaxY(), 0.0f});
        return std::max(dx, dy) <= near;
    };
    // Right of the unit first, then above, below and left of it: a row of counters beside it (a
    // line deployed along the map's edge) leaves room on another side rather than beyond the row.
    const float midX = std::round(unit.getMinX() + (unit.size.width - extent.size.width) * 0.5f - extent.getMinX());
    const ax::Vec2 sides[] = {wanted, {midX, std::round(unit.getMaxY() + unit_button_group::kGap - extent.getMinY())},
        {midX, std::round(unit.getMinY() - unit_button_group::kGap - extent.getMaxY())},
        {std::round(unit.getMinX() - unit_button_group::kGap - extent.getMaxX()), wanted.y}};
    // Over the map first, then anywhere on the screen; clear of what the unit acts on where that
    // keeps the block beside it, else of the counters only.
    std::optional<ax::Vec2> at;
    for (const ax::Rect* within : {mapShown ? &overMap : nullptr, &area})
        for (const std::vector<ax::Rect>* taken : {&all, &counters})
            for (const ax::Vec2& side : sides) {
                if (within == nullptr || at)
                    continue;
                const std::optional<ax::Vec2> p = clearPositionNear(side, extent, *within, *taken);
                if (besideUnit(p))
                    at = p;
            }
    // Nothing clear beside it: the nearest place clear of the counters.
    for (const ax::Rect* within : {mapShown ? &overMap : nullptr, &area})
        if (within != nullptr && !at)
            at = clearPositionNear(wanted, extent, *within, counters);
    // Crowded all round: over a friend, still not over what the unit acts on if that can be had.
    if (!at)
        at = clearPositionNear(wanted, extent, area, unitAndActed);
    if (!at)
        at = nearestClearPosition(wanted, extent, area, mustClear);
    for (size_t i = 0; i < m_members.size(); ++i)
        m_members[i].node->setPosition(*at + offsets[i]);
}

} // namespace gameui
