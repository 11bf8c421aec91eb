// The battle map and the in-game UI answering what the sorting of a unit's orders by hex and the
// resolution of a tap ask (gameui/input/HexOrderSorting.h, gameui/input/TapResolution.h): where
// units stand, which span their neighbours, which hexes the local player sees, the stack's top
// unit, the turn's leave to select and the units off the map.
#pragma once

#include "gameui/Forward.h"
#include "gameui/input/TapResolution.h"

namespace gameui {

// What the answers read of the battle.
struct MapAnswerServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    StackManager& stacks;
    systems::OffMapEntitySystem& offMap;
};

// Holds nothing of its own: lives as long as the in-game UI, which lends it to the selection and the taps.
class MapTapAnswers final : public TapPorts, public OffMapPorts {
public:
    MapTapAnswers(const MapAnswerServices& services, BattleScope& battle, OrderPreview& preview)
        : m_services(services), m_battle(battle), m_preview(preview)
    {
    }

    int32_t hexOf(uint32_t entity) const override;
    bool spansNeighbours(uint32_t entity) const override;
    void addNeighbours(int32_t hex, std::set<int32_t>& out) const override;
    int32_t spanningUnitHex(int32_t hex) const override;
    bool isWalking(uint32_t unit) const override;
    std::vector<const staticmodel::Hex*> chargePath(const orders::ChargeOrder& charge) const override;
    bool isUnitInHex(int32_t hex, uint32_t unit) const override;
    bool isJoined(uint32_t unit) const override;
    bool isSeen(int32_t hex) const override;
    int32_t stackTop(int32_t hex, int32_t selected) override;
    bool selectToFace(int32_t unit) override;
    bool maySelect(int32_t unit) const override;
    bool preview(const std::shared_ptr<orders::Order>& order) override;

    bool positionOf(uint32_t entity, ax::Vec2& at) const override;
    std::vector<uint32_t> offMapUnits() const override;

private:
    MapAnswerServices m_services;
    BattleScope& m_battle;
    OrderPreview& m_preview;
};

} // namespace gameui
