// The selected unit's orders on offer and what the last taps left: the orders by hex, the charges
// offered for the next tap to choose from, the attacks on targets off the hexes, the outlined range
// and the last move a tap issued. Owned by the selection (gameui/selection/UnitSelection.h), which lends it
// to the map's taps; cleared with the scenario. Main thread only.
#pragma once

#include "gameui/common/HexOrderSorting.h"
#include "gameui/combat/OrderPreview.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace gameui {

// Attacked hex -> the charge into it.
using ChargeChoiceMap = std::map<int32_t, std::shared_ptr<orders::Order>>;

class SelectionOffers {
public:
    // ---- Reading ----
    const HexOrderMap& hexOrders() const { return m_hexOrders; }
    const ChargeChoiceMap& chargeChoices() const { return m_chargeChoices; }
    const OffMapTargetMap& offMapTargets() const { return m_offMapTargets; }
    const std::set<int32_t>& rangeHexes() const { return m_rangeHexes; }
    // The last move a tap issued: its unit and destination (-1: none).
    int32_t walkingUnit() const { return m_walkingUnit; }
    int32_t walkDestination() const { return m_walkDestination; }
    // The last tap offered a choice of charges.
    bool choiceOffered() const { return m_choiceOffered; }

    // ---- The selected unit's orders ----
    void offer(HexOrderMap hexOrders, OffMapTargetMap offMapTargets)
    {
        m_hexOrders = std::move(hexOrders);
        m_offMapTargets = std::move(offMapTargets);
    }
    void offerHexOrders(HexOrderMap hexOrders) { m_hexOrders = std::move(hexOrders); }
    void setRange(std::set<int32_t> hexes) { m_rangeHexes = std::move(hexes); }
    void dropHexOrders() { m_hexOrders.clear(); }
    void dropRange() { m_rangeHexes.clear(); }
    // The hex orders and the off-map attacks go; charges on offer stay.
    void dropUnitOrders()
    {
        m_hexOrders.clear();
        m_offMapTargets.clear();
    }
    // The hex orders, the charges on offer and the off-map attacks go.
    void dropOrders()
    {
        dropUnitOrders();
        m_chargeChoices.clear();
    }

    // ---- The taps ----
    // A tap begins: no choice of charges is on offer from it yet.
    void beginTap() { m_choiceOffered = false; }
    // The charges the tap offers for the next tap to choose from.
    void offerCharges(ChargeChoiceMap charges)
    {
        m_chargeChoices = std::move(charges);
        m_choiceOffered = true;
    }
    void dropCharges() { m_chargeChoices.clear(); }
    void walk(int32_t unit, int32_t destination)
    {
        m_walkingUnit = unit;
        m_walkDestination = destination;
    }
    void forgetWalk() { walk(-1, -1); }

    // Everything goes, as the scenario closes.
    void reset() { *this = SelectionOffers(); }

private:
    HexOrderMap m_hexOrders;
    ChargeChoiceMap m_chargeChoices;
    OffMapTargetMap m_offMapTargets;
    std::set<int32_t> m_rangeHexes;
    int32_t m_walkingUnit = -1;
    int32_t m_walkDestination = -1;
    bool m_choiceOffered = false;
};

} // namespace gameui
