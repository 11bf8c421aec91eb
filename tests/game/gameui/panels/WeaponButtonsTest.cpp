// The weapon buttons: the order of the list (a carried unit's weapon, the unit's own slots, the
// close weapon), weapons that cannot hit or have no profile for the formation left out, the close
// weapon after a move, the choice clamped and stepped, and the info label for a single weapon.
#include "gameui/panels/WeaponButtons.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "staticmodel/WeaponSpec.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace weapon_buttons_test {

using namespace gameui_test;

// A ranged weapon that can hit from the formations given.
staticmodel::RangedWeaponSpec ranged(const std::string& name, const std::string& image, std::vector<int32_t> formations = {0})
{
    // The display name differs from the name, so a test can tell which one a text shows: list()
    // gives "musket", the label "musket shown".
    staticmodel::RangedWeaponSpec spec;
    spec.name = name;
    spec.displayName = name + " shown";
    spec.buttonImage = image;
    spec.hasEffectiveAttack = true;
    // An empty profile is enough, since for the list only the presence of the formation's key
    // counts. By default that is formation 0 alone, which leaves the weapon out in any other
    // formation.
    for (const int32_t formation : formations)
        spec.profiles[formation] = {};
    return spec;
}

// The hud with the weapon widgets, the buttons' controller and a few weapon specs. The specs are
// members, so each test has its own set and can change one before calling refresh, which builds
// the list.
struct Weapons : Hud {
    explicit Weapons(int buttons = 4)
    {
        // The buttons are numbered from 0 in their names. Fewer of them than there are weapons is
        // a case of its own, tested below with two.
        for (int n = 0; n < buttons; ++n)
            weaponButtons.push_back(add<ax::ui::Button>("weaponButton" + std::to_string(n)));
        next = add<ax::ui::Button>("nextWeaponButton");
        background = add<ax::ui::ImageView>("weaponInfoBackground");
        label = add<ax::ui::Text>("weaponInfoLabel");
        // Made only after the buttons, the info label and its backing are in the scene whose root
        // it gets.
        weapons = std::make_unique<gameui::WeaponButtons>(mod(), entities(), root, fixture.combat, fixture.info, frames,
            tooltips, commands);
        weapons->setPossibleOrders(&orders);
        // No unavailable formations are set, so the bayonet can be used in every formation until a
        // test adds one.
        bayonet.name = "bayonet";
        bayonet.displayName = "Bayonet";
        bayonet.buttonImage = "button-charge";
    }
    // A unit on hex 27 with the ranged weapons given, in slots, and optionally the bayonet.
    uint32_t unit(uint32_t id, std::vector<const staticmodel::RangedWeaponSpec*> slots, bool close)
    {
        fixture.unit(id, 27, kBlue);
        auto& weapons = fixture.battle.add<components::RangedWeaponComponent>(id);
        for (const auto* spec : slots) {
            // A slot keeps a pointer to the spec, not a copy. A test can therefore change the spec
            // after the unit is made, and the next refresh sees it.
            weapons.links.emplace_back();
            weapons.links.back().weapon = spec;
        }
        if (close)
            fixture.battle.add<components::CloseWeaponComponent>(id).weapon = &bayonet;
        return id;
    }
    // The entries as "entity:weapon" ("-1:bayonet" for the close weapon).
    std::vector<std::string> list() const
    {
        std::vector<std::string> result;
        const auto& entries = weapons->entries();
        // Entries and close weapons run side by side under the same index. An entry without a
        // ranged weapon is a close one, and its spec is found at that index in the second list.
        for (size_t j = 0; j < entries.size(); ++j)
            result.push_back(std::to_string(entries[j].entity) + ":" +
                (entries[j].ranged != nullptr ? entries[j].ranged->name : weapons->closeWeapons()[j]->name));
        return result;
    }
    std::vector<std::string> looks() const
    {
        std::vector<std::string> result;
        for (const ax::ui::Button* button : weaponButtons) {
            // The folder is cut off: "core-ingame/weapon-button-charge.png" becomes
            // "weapon-button-charge.png". In a name without a slash, find gives npos, which plus
            // one wraps round to 0, so the whole name is kept.
            const std::string& name = button->getNormalImageName();
            result.push_back(button->isVisible() ? name.substr(name.find('/') + 1) : "hidden");
        }
        return result;
    }

    // Declared before the controller, which is given a reference to it: members are destroyed in
    // reverse order, so the tooltips outlast the controller.
    wincontrollers::TooltipCollection tooltips{root};
    std::vector<ax::ui::Button*> weaponButtons;
    ax::ui::Button* next;
    ax::ui::ImageView* background;
    ax::ui::Text* label;
    std::unique_ptr<gameui::WeaponButtons> weapons;
    staticmodel::WeaponSpec bayonet;
    staticmodel::RangedWeaponSpec musket = ranged("musket", "button-fire-musket");
    // Shares the musket's picture, so looks() cannot tell the two apart; list() and the label can.
    staticmodel::RangedWeaponSpec rifle = ranged("rifle", "button-fire-musket");
    staticmodel::RangedWeaponSpec cannon = ranged("cannon", "button-fire-cannon");
};

TEST(WeaponButtonsTest, TheCarriedUnitsWeaponComesFirstThenTheOwnSlotsThenTheCloseWeapon)
{
    Weapons w;
    w.unit(10, {&w.musket, &w.rifle}, true);
    w.unit(11, {&w.cannon}, false);
    // The link makes unit 11 one that unit 10 carries. Only unit 10 is passed to refresh, and the
    // cannon is found through this link.
    auto& links = w.fixture.battle.add<components::ChildLinksComponent>(10);
    links.links.emplace_back();
    links.links.back().entity = 11;
    w.weapons->refresh(10);
    EXPECT_EQ(w.list(), (std::vector<std::string>{"11:cannon", "10:musket", "10:rifle", "-1:bayonet"}));
    // The first entry is chosen from the start, which is why its picture alone ends in
    // "-selected".
    EXPECT_EQ(w.looks(), (std::vector<std::string>{"weapon-button-fire-cannon-selected.png", "weapon-button-fire-musket.png",
                              "weapon-button-fire-musket.png", "weapon-button-charge.png"}));
    EXPECT_TRUE(w.next->isVisible());
    EXPECT_TRUE(w.label->isVisible());
    EXPECT_EQ(w.label->getString(), "cannon shown");
    EXPECT_EQ(w.weapons->firstCloseWeaponIndex(), 3);
    EXPECT_EQ(w.weapons->firstRangedWeaponIndex(), 0);
    EXPECT_EQ(w.weapons->indexOf(10, &w.rifle), 2);
    // Both the unit and the weapon have to match: the rifle is in the list, but under unit 10, so
    // asking for it under 11 gives -1.
    EXPECT_EQ(w.weapons->indexOf(11, &w.rifle), -1);
    // The component is that of the unit owning the chosen weapon, the carried 11, and not of the
    // unit that was refreshed.
    EXPECT_EQ(w.weapons->selectedWeaponComponent(), w.entities().getComponent<components::RangedWeaponComponent>(11));
    EXPECT_EQ(*w.tooltips.tooltipOf(w.weaponButtons[1]), "Melee (2AP)") << "the sample mod uses action points";
    // The other buttons name their weapons.
    for (const auto& [button, name] : {std::pair{0, "cannon shown"}, std::pair{2, "rifle shown"}, std::pair{3, "Bayonet"}}) {
        // Stops the test before a missing tooltip would be dereferenced on the next line.
        ASSERT_NE(w.tooltips.tooltipOf(w.weaponButtons[button]), nullptr) << button;
        EXPECT_EQ(*w.tooltips.tooltipOf(w.weaponButtons[button]), name) << button;
    }
}

// A unit made at run time (an army's) has an id at 2^31 or above, negative as the buttons hold it:
// its chosen weapon is its own all the same, and the name's backing is as wide as the name.
TEST(WeaponButtonsTest, AUnitMadeAtRunTimeHasItsChosenWeaponAndANameSizedBacking)
{
    Weapons w;
    const uint32_t made = w.unit(0x80000005u, {&w.musket}, true);
    // As a signed number the id is -2147483643. Only -1 stands for no unit, so a check for any
    // negative number would wrongly drop this one.
    w.weapons->refresh(static_cast<int32_t>(made));
    EXPECT_EQ(w.list(), (std::vector<std::string>{std::to_string(static_cast<int32_t>(made)) + ":musket", "-1:bayonet"}));
    EXPECT_EQ(w.weapons->selectedWeaponComponent(), w.entities().getComponent<components::RangedWeaponComponent>(made));
    EXPECT_EQ(w.label->getString(), "musket shown");
    EXPECT_TRUE(w.background->getContentSize().equals(w.label->getContentSize()));
    // Index 1 is the close weapon, which has no ranged component to return even though its unit
    // carries one.
    w.weapons->selectIndex(1);
    EXPECT_EQ(w.weapons->selectedWeaponComponent(), nullptr) << "the bayonet is no ranged weapon";
}

TEST(WeaponButtonsTest, SelectIndexClampsAndTheNextWeaponStopsAtTheLast)
{
    Weapons w;
    w.unit(10, {&w.musket, &w.rifle}, true);
    w.weapons->refresh(10);
    // Three entries, so the valid indexes are 0 to 2: 99 becomes 2 here and -5 becomes 0 further
    // down. Neither is refused or ignored.
    w.weapons->selectIndex(99);
    EXPECT_EQ(w.weapons->selectedIndex(), 2);
    EXPECT_EQ(w.weapons->selectedCloseWeapon(), &w.bayonet);
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), nullptr);
    EXPECT_EQ(w.weapons->selectedWeaponComponent(), nullptr);
    EXPECT_EQ(w.label->getString(), "Bayonet");
    // Already at the last entry, the command stays there and does not wrap round to the first.
    // From index 0 it moves on to 1, the rifle.
    run(w.commands, "selectNextWeapon();");
    EXPECT_EQ(w.weapons->selectedIndex(), 2);
    w.weapons->selectIndex(-5);
    EXPECT_EQ(w.weapons->selectedIndex(), 0);
    run(w.commands, "selectNextWeapon();");
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), &w.rifle);
    w.weapons->refresh(10);
    EXPECT_EQ(w.weapons->selectedIndex(), 1) << "kept for the same unit";
    // Unit 12 has the same two ranged weapons, so index 1 would be valid for it as well. The
    // choice goes back to 0 because the unit is another one, not because the index is out of
    // range.
    w.unit(12, {&w.musket, &w.rifle}, false);
    w.weapons->refresh(12);
    EXPECT_EQ(w.weapons->selectedIndex(), 0) << "back to the first for another unit";
}

TEST(WeaponButtonsTest, MoreEntriesThanButtonsStaySelectableByIndex)
{
    Weapons w(2);
    w.unit(10, {&w.musket, &w.rifle, &w.cannon}, false);
    w.weapons->refresh(10);
    EXPECT_EQ(w.list().size(), 3u);
    // The third entry has no button. It can still be chosen, and then neither of the two pictures
    // carries "-selected".
    w.weapons->selectIndex(2);
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), &w.cannon);
    EXPECT_EQ(w.looks(), (std::vector<std::string>{"weapon-button-fire-musket.png", "weapon-button-fire-musket.png"}));
}

TEST(WeaponButtonsTest, WeaponsThatCannotHitOrLackAProfileAreLeftOutAndTheCloseWeaponAfterAMove)
{
    // One change made to a unit that would otherwise list all three weapons, and the list expected
    // after it.
    struct Case {
        const char* name;
        std::function<void(Weapons&)> change;
        std::vector<std::string> list;
    };
    // The two ranged weapons have a profile for formation 0 only, so in a square both drop out and
    // the bayonet, barred from no formation, remains. A move takes away just the close weapon,
    // unless the mod shows all weapons. A unit of the other side lists nothing at all.
    const Case cases[] = {
        {"all", [](Weapons&) {}, {"10:musket", "10:rifle", "-1:bayonet"}},
        {"cannot hit", [](Weapons& w) { w.rifle.hasEffectiveAttack = false; }, {"10:musket", "-1:bayonet"}},
        {"no profile for the formation",
            [](Weapons& w) { w.fixture.battle.add<components::NapoleonicDefenceComponent>(10).f = components::NapoleonicFormation::Square; },
            {"-1:bayonet"}},
        {"the close weapon unavailable in the formation",
            [](Weapons& w) {
                // Added with its default formation, which is 0: the ranged weapons keep their
                // profile, and the 0 on the next line bars the bayonet alone.
                w.fixture.battle.add<components::NapoleonicDefenceComponent>(10);
                w.bayonet.unavailableFormations = {0};
            },
            {"10:musket", "10:rifle"}},
        {"moved", [](Weapons& w) { w.fixture.battle.add<components::MobilityComponent>(10).moved = components::MovedThisTurn::Normal; },
            {"10:musket", "10:rifle"}},
        {"moved, all weapons shown",
            [](Weapons& w) {
                w.fixture.battle.add<components::MobilityComponent>(10).moved = components::MovedThisTurn::Normal;
                setModValue(w.mod().showAllWeaponsInGroup(), true);
            },
            {"10:musket", "10:rifle", "-1:bayonet"}},
        {"no close orders", [](Weapons& w) { w.fixture.behaviours.kinds = {orders::OrderType::RangedAttack}; },
            {"10:musket", "10:rifle"}},
        {"another side", [](Weapons& w) { w.entities().getComponent<components::AllegianceComponent>(10)->side = Weapons::kRed; }, {}},
    };
    for (const Case& c : cases) {
        Weapons w;
        w.unit(10, {&w.musket, &w.rifle}, true);
        // Applied after the unit is made, since several changes reach into its components, and
        // before the refresh that reads them.
        c.change(w);
        w.weapons->refresh(10);
        EXPECT_EQ(w.list(), c.list) << c.name;
    }
}

TEST(WeaponButtonsTest, OneWeaponIsNamedInTheInfoWithoutButtons)
{
    Weapons w;
    // With a single entry there is nothing to choose between, so the buttons and the next button
    // stay hidden and only the label and its backing tell of the weapon.
    w.unit(10, {&w.musket}, false);
    w.weapons->refresh(10);
    EXPECT_EQ(w.looks(), (std::vector<std::string>{"hidden", "hidden", "hidden", "hidden"}));
    EXPECT_FALSE(w.next->isVisible());
    EXPECT_TRUE(w.background->isVisible());
    EXPECT_EQ(w.label->getString(), "musket shown");
    // Clearing the unit empties the label as well as hiding it, so no old name is left in it.
    w.weapons->refresh(-1);
    EXPECT_FALSE(w.label->isVisible());
    EXPECT_EQ(w.label->getString(), "");
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), nullptr);
    w.weapons->selectIndex(1); // no unit: nothing
    EXPECT_EQ(w.weapons->selectedIndex(), 0);
}

TEST(WeaponButtonsTest, PreferWeaponInMovesTheChoiceToAWeaponOfTheSet)
{
    Weapons w;
    w.unit(10, {&w.musket, &w.rifle, &w.cannon}, false);
    w.weapons->refresh(10);
    // The musket is chosen and not in the set, so the choice moves. It goes to the first match in
    // the order of the list: the rifle at index 1 comes before the cannon at 2, although the
    // cannon is written first here.
    w.weapons->preferWeaponIn({&w.cannon, &w.rifle});
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), &w.rifle);
    w.weapons->preferWeaponIn({&w.cannon, &w.rifle});
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), &w.rifle) << "already one of the set";
    // An empty set matches nothing, and the choice is left where it was.
    w.weapons->preferWeaponIn({});
    EXPECT_EQ(w.weapons->selectedRangedWeapon(), &w.rifle);
}

TEST(WeaponButtonsTest, AMissingPictureIsLoggedWithTheWeapon)
{
    Weapons w;
    w.musket.buttonImage = "button-nothing";
    w.unit(10, {&w.musket, &w.rifle}, false);
    // Capturing starts before the refresh, since that is where the picture is looked up and the
    // warning written.
    vdl::test::LogCapture log;
    w.weapons->refresh(10);
    // The path is built from the spec's image name, with "-selected" added because the musket is
    // the first entry and so the chosen one. The button is shown even without its picture, so the
    // weapon can still be picked.
    EXPECT_TRUE(log.has("warning: Missing weapon button image: 'core-ingame/weapon-button-nothing-selected.png' (weapon 'musket')"));
    EXPECT_TRUE(w.weaponButtons[0]->isVisible());
}

TEST(WeaponButtonsTest, TheGroupOfTheChosenSlot)
{
    Weapons w;
    w.unit(10, {&w.musket, &w.rifle}, false);
    // Only the second slot is changed. The group read back must follow the chosen index, 0 for the
    // first slot and 2 for the second, and not belong to the unit as a whole.
    w.entities().getComponent<components::RangedWeaponComponent>(10)->links[1].g = 2;
    w.weapons->refresh(10);
    EXPECT_EQ(w.weapons->selectedWeaponGroup(), 0);
    w.weapons->selectIndex(1);
    EXPECT_EQ(w.weapons->selectedWeaponGroup(), 2);
}

} // namespace weapon_buttons_test
