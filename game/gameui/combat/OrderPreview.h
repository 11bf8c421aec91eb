// The order shown before it is issued. The combat analysis's views over the map take it (in
// layouts without them, the text panel does), and the map draws it: a ranged attack marks its
// target's hex; a charge or melee draws the path to where it strikes and marks its target's hex.
// The camera keeps clear of the analysis's views whenever they change. Lives as long as the in-game
// UI and keeps nothing of the order itself: the pane holds it.
#pragma once

#include "gameui/input/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gameui {

// Ranged attacks on targets off the hexes, by target.
using OffMapTargetMap = std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>>;

// The selected unit's record of `order` among its hexes' orders and its off-map attacks, or a new
// record of the order's kind: readers cast a record by its order's kind.
std::shared_ptr<orders::PossibleOrder> recordFor(const std::shared_ptr<orders::Order>& order,
    const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets);

// Where the preview is shown and drawn.
class PreviewPorts {
public:
    // ---- The pane: the combat analysis's views, else the text panel ----
    virtual bool hasPane() const = 0;
    // The order the pane shows; null: none.
    virtual std::shared_ptr<orders::Order> paneOrder() const = 0;
    // False when the pane refuses the order or there is none.
    virtual bool showInPane(const std::shared_ptr<orders::Order>& order) = 0;
    virtual void hidePane() = 0;
    // The camera's horizontal extent follows the analysis's views (nothing without them).
    virtual void fitCamera() = 0;

    // ---- The map ----
    virtual bool hasMap() const = 0;
    // The unit's hex; -1 when it stands off the hexes.
    virtual int32_t hexOf(uint32_t entity) const = 0;
    // The path a charge of `unit` into `destination` takes (empty: none).
    virtual std::vector<const staticmodel::Hex*> chargePath(uint32_t unit, int32_t destination) const = 0;
    // The path with the target's hex marked (-1: none).
    virtual void drawPath(const std::vector<const staticmodel::Hex*>& path, int32_t targetHex) = 0;
    virtual void hideArrows() = 0;
    virtual void drawHexOrders(const HexOrderMap& orders) = 0;
    virtual void hideOutlines() = 0;

protected:
    ~PreviewPorts() = default;
};

class OrderPreview {
public:
    explicit OrderPreview(PreviewPorts& ports) : m_ports(ports) {}

    // Whether the layout has a pane to preview orders in.
    bool available() const { return m_ports.hasPane(); }
    // The previewed order; null: none.
    std::shared_ptr<orders::Order> order() const { return m_ports.paneOrder(); }
    // The pane shows `order`; false when it refuses or there is none.
    bool preview(const std::shared_ptr<orders::Order>& order) { return m_ports.showInPane(order); }
    void clear();
    // Draws the previewed order on the map, its target's record taken from the selected unit's
    // orders.
    void draw(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets);

private:
    PreviewPorts& m_ports;
};

} // namespace gameui
