/*
 * Decides which unit of a hex is on top of its stack. The units are looked up afresh on each call,
 * while a cursor per hex remembers how far the stack was cycled. stackOf returns a shared buffer,
 * so its result holds only until the next call. Hexes whose top may have changed are gathered in
 * m_changedHexes.
 */
#include "gameui/input/StackManager.h"

#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"

namespace gameui {

StackManager::StackManager(const state::EntityManager& entities, logic::PositionInfo& positions)
    : m_entities(entities), m_positions(positions)
{
    m_cursors.max_load_factor(1.0f);
}

const std::vector<uint32_t>& StackManager::stackOf(const staticmodel::Hex* hex)
{
    m_stack.clear();
    if (hex == nullptr)
        return m_stack;
    m_found.clear();
    m_positions.findEntitiesInHexOf(hex, components::componentBit(components::ComponentType::Selectable), m_found);
    for (const uint32_t id : m_found) {
        const auto* link = m_entities.getComponent<components::ParentLinkComponent>(id);
        // A unit with a parent takes no place of its own in the stack.
        if (link == nullptr || link->parent == 0xFFFFFFFFu)
            m_stack.push_back(id);
    }
    return m_stack;
}

int32_t& StackManager::cursorFor(int32_t hex)
{
    // The first use of a hex creates its cursor at 0.
    return m_cursors[hex];
}

void StackManager::rebuild(const staticmodel::World&)
{
    m_cursors.clear();
    m_changedHexes.clear();
    // A set, so a hex with several units is refreshed once.
    std::set<int32_t> hexes;
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        const int32_t hex = m_positions.getHexIndex(id);
        if (hex >= 0)
            hexes.insert(hex);
    }
    for (const int32_t hex : hexes)
        refresh(m_positions.world() != nullptr ? m_positions.world()->hexAt(hex) : nullptr);
}

void StackManager::refresh(const staticmodel::Hex* hex)
{
    const std::vector<uint32_t>& stack = stackOf(hex);
    if (stack.empty())
        return;
    auto found = m_cursors.find(hex->index());
    if (found != m_cursors.end() && found->second >= static_cast<int32_t>(stack.size()))
        found->second = 0;
    m_changedHexes.insert(hex->index());
}

int32_t StackManager::topOfStack(const staticmodel::Hex* hex)
{
    const std::vector<uint32_t>& stack = stackOf(hex);
    if (stack.empty())
        return -1;
    const int32_t count = static_cast<int32_t>(stack.size());
    auto found = m_cursors.find(hex->index());
    int32_t cursor = found != m_cursors.end() ? found->second : 0;
    // A missing cursor reads as 0 and count is at least 1, so found is a real entry whenever this
    // branch is entered.
    if (cursor >= count) {
        found->second = 0;
        cursor = 0;
        m_changedHexes.insert(hex->index());
    }
    // The cursor counts back from the end: in a stack of 4, 7, 9, cursor 0 gives 9 and cursor 2
    // gives 4.
    return static_cast<int32_t>(stack[static_cast<size_t>(count - 1 - cursor)]);
}

void StackManager::cycle(const staticmodel::Hex* hex)
{
    const std::vector<uint32_t>& stack = stackOf(hex);
    if (stack.empty())
        return;
    const int32_t count = static_cast<int32_t>(stack.size());
    int32_t& cursor = cursorFor(hex->index());
    // With three units the cursor runs 0, 1, 2, 0; one left at 5 by a larger stack starts again at
    // 0.
    cursor = cursor < count ? (cursor + 1) % count : 0;
    m_changedHexes.insert(hex->index());
}

int32_t StackManager::cursorAt(const staticmodel::Hex* hex) const
{
    if (hex == nullptr)
        return 0;
    auto found = m_cursors.find(hex->index());
    return found != m_cursors.end() ? found->second : 0;
}

} // namespace gameui
