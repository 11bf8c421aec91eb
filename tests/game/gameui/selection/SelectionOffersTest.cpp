// The orders on offer: what each way of dropping them takes and what it leaves. A selection made
// while a tap offers charges must leave the charges for the next tap; a finished tap drops them with
// the unit's orders.
#include "gameui/selection/SelectionOffers.h"

#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace selection_offers_test {

using gameui::SelectionOffers;

std::shared_ptr<orders::Order> moveTo(int32_t hex)
{
    return std::make_shared<orders::MoveOrder>(1, hex);
}

// Everything on offer: two hex orders, a charge choice, an off-map attack, a range and a walk.
SelectionOffers fullOffers()
{
    SelectionOffers offers;
    gameui::HexOrderMap hexOrders;
    hexOrders.emplace(4, std::make_shared<orders::PossibleOrder>(moveTo(4)));
    hexOrders.emplace(5, std::make_shared<orders::PossibleOrder>(moveTo(5)));
    gameui::OffMapTargetMap offMap;
    offMap.emplace(31u, std::make_shared<orders::PossibleOrder>(moveTo(6)));
    offers.offer(std::move(hexOrders), std::move(offMap));
    offers.offerCharges({{7, moveTo(7)}});
    offers.setRange({8, 9});
    offers.walk(1, 4);
    return offers;
}

// What is left, as "h o c r w" letters for the hex orders, the off-map attacks, the charges, the
// range and the walk, and "!" while a choice of charges is on offer.
std::string left(const SelectionOffers& o)
{
    std::string out;
    out += o.hexOrders().empty() ? "" : "h";
    out += o.offMapTargets().empty() ? "" : "o";
    out += o.chargeChoices().empty() ? "" : "c";
    out += o.rangeHexes().empty() ? "" : "r";
    out += o.walkingUnit() < 0 && o.walkDestination() < 0 ? "" : "w";
    out += o.choiceOffered() ? "!" : "";
    return out;
}

TEST(SelectionOffersTest, EachDropTakesItsOwnShareAndLeavesTheRest)
{
    struct Case {
        const char* name;
        std::function<void(SelectionOffers&)> drop;
        const char* left;
    };
    const Case cases[] = {
        {"nothing dropped", [](SelectionOffers&) {}, "hocrw!"},
        {"a new selection's orders keep the charges on offer", [](SelectionOffers& o) { o.dropUnitOrders(); },
            "crw!"},
        {"a finished tap drops orders, charges and off-map attacks", [](SelectionOffers& o) { o.dropOrders(); },
            "rw!"},
        {"the hex orders alone", [](SelectionOffers& o) { o.dropHexOrders(); }, "ocrw!"},
        {"the range alone", [](SelectionOffers& o) { o.dropRange(); }, "hocw!"},
        {"the charges alone; the choice's flag is the tap's", [](SelectionOffers& o) { o.dropCharges(); }, "horw!"},
        {"a new tap ends the choice but keeps the charges", [](SelectionOffers& o) { o.beginTap(); }, "hocrw"},
        {"a walk forgotten", [](SelectionOffers& o) { o.forgetWalk(); }, "hocr!"},
        {"the scenario's close", [](SelectionOffers& o) { o.reset(); }, ""},
    };
    for (const Case& c : cases) {
        SelectionOffers offers = fullOffers();
        c.drop(offers);
        EXPECT_EQ(left(offers), c.left) << c.name;
    }
}

TEST(SelectionOffersTest, TheRallyButtonsOrdersReplaceOnlyTheHexOrders)
{
    SelectionOffers offers = fullOffers();
    gameui::HexOrderMap rallies;
    rallies.emplace(12, std::make_shared<orders::PossibleOrder>(moveTo(12)));
    offers.offerHexOrders(std::move(rallies));
    ASSERT_EQ(offers.hexOrders().size(), 1u);
    EXPECT_EQ(offers.hexOrders().begin()->first, 12);
    EXPECT_EQ(left(offers), "hocrw!");
}

} // namespace selection_offers_test
