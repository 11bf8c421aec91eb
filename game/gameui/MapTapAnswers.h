// The battle map and the in-game UI answering what the sorting of a unit's orders by hex and the
// resolution of a tap ask (gameui/HexOrderSorting.h, gameui/TapResolution.h): where units stand,
// which span their neighbours, which hexes the local player sees, the stack's top unit, the turn's
// leave to select, and the combat analysis's preview. Lives for one sorting or one tap.
#pragma once

#include "gameui/TapResolution.h"

namespace gameui {

class InGameUI;
struct InGameUIServices;

class MapTapAnswers final : public TapPorts {
public:
    MapTapAnswers(InGameUI& ui, const InGameUIServices& services) : m_ui(ui), m_s(services) {}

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

private:
    InGameUI& m_ui;
    const InGameUIServices& m_s;
};

} // namespace gameui
