// The cargo buttons over a transport and its passengers (the selected one marked, an empty place
// kept, more passengers than buttons, an index past them), load and unload with the selection
// that follows, and the load-into-transport mode kept or dropped.
#include "gameui/hud/CargoButtons.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/UnitOrders.h"

#include <gtest/gtest.h>

namespace cargo_buttons_test {

using namespace gameui_test;

// A HUD with the transport button, the load/unload button and a chosen number of cargo buttons,
// all in place before CargoButtons is built over the same root. Tests fill a transport, call
// refresh with the selected unit, then read the pictures through looks() or run the script
// commands and read what was selected, signalled or issued.
struct Cargo : Hud {
    explicit Cargo(int buttons = 3)
    {
        transportButton = add<ax::ui::Button>("selectTransportButton");
        transportButton->setContentSize({64.0f, 64.0f});
        loadUnloadButton = add<ax::ui::Button>("loadUnloadButton");
        for (int n = 0; n < buttons; ++n)
            cargoButtons.push_back(add<ax::ui::Button>("selectCargoButton" + std::to_string(n)));
        // With three buttons the names end in 0, 1, 2 and then 4. The search by name must end at
        // the missing 3, so this button is not kept in cargoButtons and gets no passenger.
        add<ax::ui::Button>("selectCargoButton" + std::to_string(buttons + 1)); // past a gap: not found
        cargo = std::make_unique<gameui::CargoButtons>(mod(), entities(), root, frames, commands,
            fixture.battle.positions, heard.signals, fixture.info);
        cargo->setPossibleOrders(&orders);
        cargo->setWorld(fixture.battle.world.get());
        commands.registerCommand("selectEntity", [this](uint32_t id) { selections.push_back(id); }, "", this);
    }
    // A transport on hex 27 carrying `passengers` (-1: an empty place), after one permanent link.
    void transport(uint32_t id, const std::vector<int64_t>& passengers)
    {
        fixture.unit(id, 27, kBlue);
        auto& links = fixture.battle.add<components::ChildLinksComponent>(id);
        links.transport = true;
        // Entity 90 is missing from every expected cargo list: a link that is not marked as
        // non-permanent is no passenger and takes no button.
        links.links.push_back({}); // the blueprint's own crew
        links.links.back().entity = 90;
        for (const int64_t passenger : passengers) {
            components::ChildLink link;
            link.permanent = false;
            // All bits set is the id of an empty place. Read as a signed number it is -1, which is
            // how cargo() reports it.
            link.entity = passenger < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(passenger);
            links.links.push_back(link);
            if (passenger >= 0) {
                fixture.unit(static_cast<uint32_t>(passenger), 27, kBlue);
                // The link back to the transport lets refresh start from a passenger and still
                // find the transport and the other passengers.
                fixture.battle.add<components::ParentLinkComponent>(static_cast<uint32_t>(passenger)).parent = id;
            }
        }
    }
    // Reduces a button to one word for comparison: "hidden", or its picture's name without the
    // first folder. A name with no slash comes back whole, since npos + 1 wraps to 0.
    static std::string look(const ax::ui::Button* button)
    {
        if (!button->isVisible())
            return "hidden";
        const std::string& name = button->getNormalImageName();
        return name.substr(name.find('/') + 1);
    }
    // The transport's button comes first, so cargo button n is at index n + 1.
    std::vector<std::string> looks() const
    {
        std::vector<std::string> result{look(transportButton)};
        for (const ax::ui::Button* button : cargoButtons)
            result.push_back(look(button));
        return result;
    }

    ax::ui::Button* transportButton;
    ax::ui::Button* loadUnloadButton;
    std::vector<ax::ui::Button*> cargoButtons;
    // Held by pointer so that a test can destroy the buttons while the command manager lives on.
    std::unique_ptr<gameui::CargoButtons> cargo;
    std::vector<uint32_t> selections;
};

TEST(CargoButtonsTest, APassengerSelectedShowsTheTransportAndItsPassengersWithItsOwnMarked)
{
    Cargo c;
    c.transport(10, {11, 12});
    // Passenger 12 is selected, not the transport. The transport is found through its parent link,
    // and the mark goes on the second cargo button, the third entry of looks().
    c.cargo->refresh(12);
    EXPECT_EQ(c.looks(), (std::vector<std::string>{"button-stack.png", "button-stack.png", "button-stack-selected.png", "hidden"}));
    EXPECT_EQ(c.cargo->transport(), 10);
    EXPECT_EQ(c.cargo->cargo(), (std::vector<int32_t>{11, 12}));
    EXPECT_FALSE(c.transportButton->isPressedImageLoaded()) << "no pressed pictures in this era";
    c.cargo->refresh(10);
    EXPECT_EQ(c.looks()[0], "button-stack-selected.png");
    run(c.commands, "selectTransport();");
    // The index counts from 0 over the cargo buttons, so 1 selects unit 12.
    run(c.commands, "selectCargo(1);");
    EXPECT_EQ(c.selections, (std::vector<uint32_t>{10, 12}));
}

TEST(CargoButtonsTest, AnEmptyPlaceKeepsItsButtonHiddenAndExtraPassengersGetNone)
{
    Cargo c(2);
    // Three places for two buttons: the empty place uses up button 0, unit 11 gets button 1 and
    // unit 12 gets none.
    c.transport(10, {-1, 11, 12});
    c.cargo->refresh(10);
    EXPECT_EQ(c.looks(), (std::vector<std::string>{"button-stack-selected.png", "hidden", "button-stack.png"}));
    EXPECT_EQ(c.cargo->cargo(), (std::vector<int32_t>{-1, 11})) << "the third passenger has no button";
    // Index 2 would be unit 12's place, yet without a button it selects nothing, just like an
    // index far out of range.
    run(c.commands, "selectCargo(2);");
    run(c.commands, "selectCargo(99);");
    EXPECT_TRUE(c.selections.empty()) << "an index past the buttons is ignored";
}

TEST(CargoButtonsTest, NothingShownForAnotherSideOrAUnitOutsideATransport)
{
    // One reason each for showing nothing, with the transport that refresh should still report.
    // Hidden passengers leave transport() at 10; the other reasons clear it to -1.
    struct Case {
        const char* name;
        std::function<void(Cargo&)> change;
        int32_t transport;
    };
    const Case cases[] = {
        {"another side", [](Cargo& c) { c.entities().getComponent<components::AllegianceComponent>(10)->side = Cargo::kRed; }, -1},
        {"not a transport", [](Cargo& c) { c.entities().getComponent<components::ChildLinksComponent>(10)->transport = false; }, -1},
        {"its passengers are hidden", [](Cargo& c) { c.entities().getComponent<components::ChildLinksComponent>(10)->lmou = true; }, 10},
        {"no possible orders", [](Cargo& c) { c.cargo->setPossibleOrders(nullptr); }, -1},
    };
    for (const Case& k : cases) {
        Cargo c;
        c.transport(10, {11});
        // The first refresh fills the buttons, so the second must take away what was shown and not
        // merely leave hidden buttons hidden.
        c.cargo->refresh(10);
        k.change(c);
        c.cargo->refresh(10);
        EXPECT_EQ(c.looks(), (std::vector<std::string>{"hidden", "hidden", "hidden", "hidden"})) << k.name;
        EXPECT_EQ(c.cargo->transport(), k.transport) << k.name;
        EXPECT_TRUE(c.cargo->cargo().empty()) << k.name;
    }
}

// The choice goes by the order of the list, not by kind: unload wins where it was added first,
// load where it was. Other signals follow the issued order, to select a unit or to clear one.
TEST(CargoButtonsTest, LoadUnloadTakesTheFirstOfUnloadAndLoadAndTheSelectionFollows)
{
    {
        Cargo c;
        c.transport(10, {-1, 11});
        c.orders.add<orders::UnloadOrder>(10u);
        c.orders.add<orders::LoadOrder>(10u, 12u);
        c.cargo->refresh(10);
        EXPECT_TRUE(c.loadUnloadButton->isVisible());
        run(c.commands, "loadUnload();");
        EXPECT_EQ(c.orders.journal, (std::vector<std::string>{"issue " + c.orders.list[0]->order->describe()}));
        // The empty place ahead of unit 11 is passed over when the next selection is chosen.
        EXPECT_EQ(c.heard.calls, (std::vector<std::string>{"select 11"})) << "the first passenger";
    }
    {
        Cargo c;
        c.transport(10, {-1});
        c.orders.add<orders::UnloadOrder>(10u);
        run(c.commands, "loadUnload();");
        // With only an empty place there is no passenger to select, so the selection of the
        // transport itself is cleared. No refresh came first: the command works from the possible
        // orders alone.
        EXPECT_EQ(c.heard.calls, (std::vector<std::string>{"clear 10"})) << "nobody left aboard";
    }
    {
        Cargo c;
        c.transport(10, {});
        c.orders.add<orders::LoadOrder>(10u, 12u);
        c.orders.add<orders::UnloadOrder>(10u);
        run(c.commands, "loadUnload();");
        EXPECT_EQ(c.orders.issued.at(0), c.orders.list[0]->order);
        // After a load, the unit cleared is the second one named in the order, 12, and not the
        // transport.
        EXPECT_EQ(c.heard.calls, (std::vector<std::string>{"clear 12"}));
    }
}

TEST(CargoButtonsTest, TheCommandsGoWithTheButtons)
{
    Cargo c;
    c.transport(10, {11});
    c.cargo->refresh(10);
    // The command manager outlives the buttons. If their commands stayed registered, the next call
    // would reach a destroyed object.
    c.cargo.reset();
    std::string error;
    c.commands.runText("selectTransport();", error);
    EXPECT_TRUE(c.selections.empty());
}

// The load-into-transport button on a HUD of its own. The possible orders are handed over once and
// hold a pointer to the fixture's list, so a move added later counts from the next refresh.
struct LoadInto : Hud {
    LoadInto() { load.setPossibleOrders(&orders); }
    // The kind decides whether a move brings up the button: in this test kind 0 leaves it hidden
    // and kind 2 shows it.
    void move(uint32_t entity, int hex, int32_t kind)
    {
        orders.list.push_back(std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(entity, hex),
            orders::Allowance::Within, orders::FireAfterMove::Kept, kind));
    }
    // Declared before load, because members are initialised in this order and the button must be
    // in the root when load is built over it.
    ax::ui::Button* button = add<ax::ui::Button>("loadIntoTransportButton");
    gameui::LoadIntoTransportButton load{entities(), commands, root};
};

TEST(LoadIntoTransportButtonTest, TheModeIsKeptForTheSameUnitAndDroppedForAnother)
{
    LoadInto l;
    EXPECT_FALSE(l.button->isVisible());
    l.move(10, 3, 0);
    l.load.refresh(10);
    EXPECT_FALSE(l.button->isVisible()) << "an ordinary move only";
    // Without a move of the loading kind the toggle must not arm the mode, or it would be on with
    // no visible button to turn it off.
    l.load.toggleLoadMode();
    EXPECT_FALSE(l.load.isLoadModeArmed());
    // The ordinary move stays in the list; one loading move beside it is enough.
    l.move(10, 4, 2);
    l.load.refresh(10);
    EXPECT_TRUE(l.button->isVisible());
    l.load.toggleLoadMode();
    EXPECT_TRUE(l.load.isLoadModeArmed());
    l.load.refresh(10);
    EXPECT_TRUE(l.load.isLoadModeArmed()) << "re-selecting the same unit";
    l.load.refresh(11);
    EXPECT_FALSE(l.load.isLoadModeArmed()) << "another unit";
    l.load.toggleLoadMode();
    // -1 means no unit selected, which hides the button and drops the mode.
    l.load.refresh(-1);
    EXPECT_FALSE(l.button->isVisible());
    EXPECT_FALSE(l.load.isLoadModeArmed());
    l.load.refresh(11);
    l.load.toggleLoadMode();
    // Handing over possible orders drops the mode even when it is the same list and the same unit.
    l.load.setPossibleOrders(&l.orders);
    EXPECT_FALSE(l.load.isLoadModeArmed());
}

} // namespace cargo_buttons_test
