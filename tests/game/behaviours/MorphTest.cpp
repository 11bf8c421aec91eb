// A unit that takes another form keeps what it has: its parts go to the new form's slots nearest
// their old places, the units it carries ride on, its worth and its leader stay; a script's form
// is widened for the units it carries; armour falls out of order into its scattered layout.
#include "game/behaviours/ActionFixture.h"
#include "game/behaviours/MorphFixture.h"

#include "behaviours/MoraleActions.h"
#include "behaviours/MorphAction.h"
#include "components/MorphableComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/VictoryPointsComponent.h"
#include "orders/PlanOrder.h"
#include "orders/UnitOrders.h"
#include "staticmodel/WeaponSpec.h"
#include "support/ResourceRoot.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace morph_test {

using scripting::EventTypeId;
using vdl::test::ActionBattle;

// Runs the actions that change a unit's form, and the plan order, against small test blueprints,
// then compares the unit's slots, components, orders and fired events with what it had before.
// MorphBattle joins a battle with the test forms: unit() builds a unit from a form, rider() puts
// another unit aboard, and morph() runs one MorphAction on it. A unit and its children name each
// other, the unit through its slots and the child through its parent link, and many checks are
// about keeping the two in step. Riders must be added after unit(), because they go into the slots
// the form created.
constexpr state::EntityID kUnit = 500, kRider = 600, kOtherRider = 601;

// The test forms and their figure layouts are read from tests/data/behaviours/.
struct MorphBattle {
    // The actions built in the tests take battle.services(), so the test blueprints, the spawner
    // and the entity info have to be in place before a test calls morph().
    MorphBattle()
    {
        battle.nodeServices.use(forms.blueprints);
        battle.nodeServices.use(forms.spawner);
        battle.useEntityInfo(forms.info);
    }
    // A unit of side 1 in `form` on `hex`, with the parts the form names.
    void unit(const std::string& form, int32_t hex = 44)
    {
        battle.placeAt(kUnit, hex);
        battle.add<components::AllegianceComponent>(kUnit).side = 1;
        forms.make(battle.entities, kUnit, form);
        battle.give(kUnit, nullptr);
        // Emptied last, so the event counts in the tests start with the first morph. Nothing
        // empties the list after that, and a count taken after a second morph covers both.
        battle.fired.clear(); // the parts' own spawning
    }
    // A unit riding in the unit's carrying slot `slot` (added when the form has too few).
    void rider(state::EntityID id, size_t slot, bool leader)
    {
        // The rider is put on hex 44 whatever hex the unit has, which matches the default of
        // unit().
        battle.placeAt(id, 44);
        battle.add<components::AllegianceComponent>(id).side = 1;
        battle.add<components::QualityComponent>(id).l = leader;
        // This is the child's half of the link; the slot filled below is the unit's half. Both are
        // needed for the rider to count as aboard.
        battle.add<components::ParentLinkComponent>(id).parent = kUnit;
        auto& slots = links().links;
        // Adds slots until the index exists. In the four-slot line, slot 3 is there already, while
        // slot 4 takes one pass and makes five. An added slot is marked as not permanent, so its
        // occupant is a passenger and no part of the form.
        while (slots.size() <= slot) {
            slots.emplace_back();
            slots.back().permanent = false;
        }
        slots[slot].entity = id;
    }
    // Looked up on each call, because a morph may replace the component and leave an older
    // reference dangling. The unit must have child links, as there is no null check.
    components::ChildLinksComponent& links() { return *battle.entities.getComponent<components::ChildLinksComponent>(kUnit); }
    // Gives the ids in slot order with empty slots left in as kNoEntity, so an index here is also
    // the slot's index.
    std::vector<uint32_t> children()
    {
        std::vector<uint32_t> ids;
        for (const auto& link : links().links)
            ids.push_back(link.entity);
        return ids;
    }
    // Builds a new action for each call. What must last from one morph to the next therefore lies
    // in the battle, as in its turn records, and not in the action.
    NodeResult morph(int32_t mode, const components::Blueprint* given = nullptr)
    {
        return MorphAction(0, battle.services(), mode).morph(battle.treeOf(kUnit), battle.context, kUnit, given, ActionBattle::kStep);
    }
    const components::Blueprint* form(const std::string& name) { return forms.blueprints.findBlueprint(name); }
    std::string formName() { return battle.entities.getBlueprint(kUnit)->name(); }

    // Members are built in this order and destroyed in reverse. The forms take the battle in their
    // constructor, so the battle has to be declared before them.
    vdl::test::ResourceRoot root{vdl::test::behaviourTestData()};
    ActionBattle battle;
    vdl::test::TestForms forms{battle};
};

TEST(MorphTest, ANewFormKeepsThePartsNearestItsSlotsAndTheUnitsItCarries)
{
    MorphBattle m;
    m.unit("parts-line");
    const std::vector<uint32_t> line = m.children();
    ASSERT_EQ(line.size(), 4u);
    const uint32_t left = line[0], middle = line[1], right = line[2];
    // The line has three slots for parts and an empty carrying slot at index 3, so the rider goes
    // in without a slot being added.
    m.rider(kRider, 3, true);
    m.links().leader = kRider;

    // Column slot 0 stands nearest the right-hand part; slot 1 is as near the left-hand part as
    // the middle one, and the lower id wins. The middle part has no place left and goes.
    ASSERT_EQ(m.morph(MorphAction::kColumn), NodeResult::Succeeded);
    EXPECT_EQ(m.formName(), "parts-column");
    EXPECT_EQ(m.children(), (std::vector<uint32_t>{right, left, kRider}));
    EXPECT_FALSE(m.battle.entities.exists(middle));
    EXPECT_EQ(m.links().leader, kRider) << "the leader it carries stays its leader";
    const auto changed = m.battle.firedOf(EventTypeId::FormationChanged);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].signedAt(2), 0) << "it was in line";

    // Back in line: the two parts take the nearest slots again and the spawner fills the third.
    ASSERT_EQ(m.morph(MorphAction::kLine), NodeResult::Succeeded);
    const std::vector<uint32_t> back = m.children();
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], left);
    // The right-hand part began in slot 2 but now comes to slot 1, as the middle part is gone.
    // That leaves slot 2 as the one for the spawner to fill.
    EXPECT_EQ(back[1], right);
    EXPECT_EQ(back[3], kRider);
    const uint32_t fresh = back[2];
    ASSERT_NE(fresh, kNoEntity);
    EXPECT_NE(fresh, middle);
    EXPECT_EQ(m.battle.entities.getBlueprint(fresh)->name(), "part");
    EXPECT_EQ(m.battle.entities.getComponent<components::ParentLinkComponent>(fresh)->parent, kUnit);
    const auto spawned = m.battle.firedOf(EventTypeId::SpawnedOnMorph);
    // The list covers both morphs, so a single event also shows that the change to the column
    // spawned nothing.
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].unsignedAt(0), fresh);
}

TEST(MorphTest, RestoringTheRecordedFormKeepsTheChildrenTheUnitStillHas)
{
    MorphBattle m;
    state::TurnRecords& records = m.battle.records;
    m.unit("parts-line");
    const std::vector<uint32_t> line = m.children();
    m.rider(kRider, 3, false);

    ASSERT_EQ(m.morph(MorphAction::kOwnTarget), NodeResult::Succeeded);
    ASSERT_EQ(m.formName(), "parts-column");
    ASSERT_EQ(records.preMorphEntity, kUnit);

    // Capturing starts after the first morph, so the message looked for can come only from the
    // second.
    vdl::test::LogCapture log;
    ASSERT_EQ(m.morph(MorphAction::kOwnTarget), NodeResult::Succeeded);
    EXPECT_TRUE(log.contains("Restored 500 to its pre-morph state (blueprint 'parts-line')"));
    EXPECT_EQ(m.formName(), "parts-line");
    // The recorded slots named all three parts; the one that went is made anew, the others are
    // the ones the unit still has, in the slots nearest them, and nothing names a part twice.
    const std::vector<uint32_t> back = m.children();
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], line[0]);
    EXPECT_EQ(back[1], line[2]);
    // Slot 1 of the recorded line named this middle part, which went with the change to the
    // column. Its id must not come back with the record.
    EXPECT_NE(back[2], line[1]);
    EXPECT_NE(back[2], line[2]);
    EXPECT_TRUE(m.battle.entities.exists(back[2]));
    EXPECT_EQ(back[3], kRider);
}

TEST(MorphTest, AWorthGivenApartFromTheBlueprintSurvivesTheMorph)
{
    struct Case {
        const char* why;
        float worth;
        float expected;
    };
    // The line's blueprint is worth 10 and the column's 12. A worth of 10 equals the old form's,
    // so it changes to 12; 25 differs from it, so it counts as given and is kept.
    const Case cases[] = {
        {"the blueprint's worth follows the form", 10.0f, 12.0f},
        {"a worth a script gave stays", 25.0f, 25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MorphBattle m;
        m.unit("parts-line");
        auto* points = m.battle.entities.getComponent<components::VictoryPointsComponent>(kUnit);
        points->value = c.worth;
        points->mergedValue = 3.0f;
        points->mergedCount = 1;
        ASSERT_EQ(m.morph(MorphAction::kColumn), NodeResult::Succeeded);
        // Fetched again because the morph may have replaced the component, and the pointer from
        // before would then be stale. The merged value and count must carry over in both cases.
        points = m.battle.entities.getComponent<components::VictoryPointsComponent>(kUnit);
        EXPECT_FLOAT_EQ(points->value, c.expected);
        EXPECT_FLOAT_EQ(points->mergedValue, 3.0f);
        EXPECT_EQ(points->mergedCount, 1u);
    }
}

TEST(MorphTest, OnlyAMorphThatBringsALeaderInMarksTheForm)
{
    MorphBattle m;
    m.unit("parts-column");
    struct Step {
        int32_t mode;
        const char* form;
        bool marked;
    };
    // The steps run on one battle in this order: the second starts from the leader form that the
    // first one reached.
    const Step steps[] = {
        {MorphAction::kWithLeader, "parts-column-leader", true},
        {MorphAction::kWithoutLeader, "parts-column", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.form);
        ASSERT_EQ(m.morph(step.mode), NodeResult::Succeeded);
        EXPECT_EQ(m.formName(), step.form);
        EXPECT_EQ(m.battle.entities.getComponent<components::MorphableComponent>(kUnit)->leaderMorph, step.marked);
    }
    // Gaining or losing a leader changes the blueprint but is not reported as a change of
    // formation, in either step.
    EXPECT_TRUE(m.battle.firedOf(EventTypeId::FormationChanged).empty());
}

TEST(MorphTest, AScriptMorphIsWidenedForTheUnitsTheFormCarries)
{
    struct Case {
        const char* why;
        int riders;
        bool leader;
        const char* form;
        bool warned;
    };
    // The column has one carrying slot. Two riders are one too many, and the leader form is taken
    // when one of them leads; otherwise the given form stays and a warning is logged. A leader
    // riding alone fits, so having a leader aboard does not by itself change the form.
    const Case cases[] = {
        {"two riders, one a leader: the leader's form", 2, true, "parts-column-leader", false},
        {"two riders and no form to fit them: the given one", 2, false, "parts-column", true},
        {"one rider fits as it is", 1, true, "parts-column", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MorphBattle m;
        m.unit("parts-line");
        m.rider(kRider, 3, c.leader);
        if (c.riders == 2)
            m.rider(kOtherRider, 4, false);
        vdl::test::LogCapture log;
        ASSERT_EQ(m.morph(MorphAction::kScripted, m.form("parts-column")), NodeResult::Succeeded);
        EXPECT_EQ(m.formName(), c.form);
        EXPECT_EQ(log.contains("When trying to scripting-morph entity 500 to a 'parts-column', couldn't adapt to "
                               "accommodate non-permanent child entities."),
            c.warned);
        const std::vector<uint32_t> now = m.children();
        // The column's two part slots come first, so its riders start at index 2.
        EXPECT_EQ(now[2], kRider);
        if (now.size() > 3) {
            EXPECT_EQ(now[3], kOtherRider);
        }
    }
}

TEST(MorphTest, EveryUnitAboardStaysListedWhenTheNewFormHasTooFewCarryingSlots)
{
    // The column has one carrying slot; two units ride in the line. A unit left out would still
    // name the unit as its parent while the unit no longer lists it.
    struct Case {
        const char* why;
        int32_t mode;
        bool given;
    };
    const Case cases[] = {
        {"a script's form nothing widens", MorphAction::kScripted, true},
        {"the unit's own column", MorphAction::kColumn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MorphBattle m;
        m.unit("parts-line");
        m.rider(kRider, 3, false);
        m.rider(kOtherRider, 4, false);
        ASSERT_EQ(m.morph(c.mode, c.given ? m.form("parts-column") : nullptr), NodeResult::Succeeded);
        ASSERT_EQ(m.formName(), "parts-column");
        const std::vector<uint32_t> now = m.children();
        // Two parts, the column's own carrying slot and one slot added for the second rider make
        // four.
        ASSERT_EQ(now.size(), 4u);
        EXPECT_EQ(now[2], kRider);
        EXPECT_EQ(now[3], kOtherRider);
        EXPECT_FALSE(m.links().links[3].permanent) << "it rides; it is no part of the form";
        EXPECT_TRUE(m.battle.entities.exists(kOtherRider));
    }
}

TEST(MorphTest, RestoringTheRecordedFormForgetsALeaderWhoHasLeft)
{
    MorphBattle m;
    m.unit("parts-line");
    m.rider(kRider, 3, true);
    m.links().leader = kRider;
    ASSERT_EQ(m.morph(MorphAction::kOwnTarget), NodeResult::Succeeded);
    ASSERT_EQ(m.formName(), "parts-column");
    ASSERT_EQ(m.links().leader, kRider);

    // The leader gets off; the recorded line still names him.
    m.links().links[2].entity = kNoEntity;
    m.links().leader = kNoEntity;
    m.battle.entities.removeComponent(kRider, components::ComponentType::ParentLink);

    ASSERT_EQ(m.morph(MorphAction::kOwnTarget), NodeResult::Succeeded);
    EXPECT_EQ(m.formName(), "parts-line");
    EXPECT_EQ(m.links().leader, kNoEntity);
    // The line's carrying slot is restored, but empty.
    EXPECT_EQ(m.children()[3], kNoEntity);
}

TEST(MorphTest, ArmourFallsOutOfOrderIntoItsScatteredLayoutOnce)
{
    MorphBattle m;
    m.unit("armour");
    // The order is there to show whether the morph uses it up: it is gone after the real change
    // below and still there after the second call, which changes nothing.
    m.battle.order(kUnit, std::make_shared<orders::MorphOrder>(kUnit));
    ASSERT_EQ(m.morph(MorphAction::kUnformed), NodeResult::Succeeded);
    EXPECT_EQ(m.formName(), "armour-scattered");
    ASSERT_EQ(m.battle.firedOf(EventTypeId::FormationChanged).size(), 1u);
    EXPECT_FALSE(m.battle.treeOf(kUnit).currentOrder);

    // Already scattered: nothing more to do, and the order stays for the rest of the tree.
    m.battle.order(kUnit, std::make_shared<orders::MorphOrder>(kUnit));
    ASSERT_EQ(m.morph(MorphAction::kUnformed), NodeResult::Succeeded);
    EXPECT_EQ(m.formName(), "armour-scattered");
    EXPECT_EQ(m.battle.firedOf(EventTypeId::Morph).size(), 1u);
    EXPECT_TRUE(m.battle.treeOf(kUnit).currentOrder);
}

TEST(MorphTest, AUnitsOwnMorphSkipsPassingFormsUnlessItsHexAllowsOnlyDisorder)
{
    struct Case {
        const char* why;
        int32_t hex;
        const char* form;
    };
    // The line's own link to Unformed is no stop: on open ground the unit goes on to the column;
    // in woods, where neither line nor column may stand, falling out of order is the move.
    const Case cases[] = {
        {"open ground", 44, "wood-column"},
        {"light woods", vdl::test::map::kLightWoods, "wood-unformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MorphBattle m;
        m.unit("wood-line", c.hex);
        m.battle.positions.markDirty();
        // Form and mode are the same in both cases, so the hex alone decides where the unit ends
        // up.
        ASSERT_EQ(m.morph(MorphAction::kOwnTarget), NodeResult::Succeeded);
        EXPECT_EQ(m.formName(), c.form);
    }
}

TEST(MorphTest, AUnitWhoseMorphsAreLockedCannotFallOutOfOrder)
{
    struct Case {
        components::MorphLock lock;
        NodeResult result;
    };
    // Of the three locks only Locked stops the unit; OnTurnEnd still lets it fall out of order
    // here.
    const Case cases[] = {
        {components::MorphLock::Never, NodeResult::Succeeded},
        {components::MorphLock::OnTurnEnd, NodeResult::Succeeded},
        {components::MorphLock::Locked, NodeResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lock));
        MorphBattle m;
        m.unit("wood-line");
        m.battle.entities.getComponent<components::MorphableComponent>(kUnit)->morphLock = c.lock;
        const GoUnformedAction unformed(0, m.battle.services(), false);
        // It lost a melee, taking more hits than its attacker.
        unformed.onEvent(scripting::EventData::make(EventTypeId::CloseCombat, int32_t{44}, uint32_t{7}, kUnit,
                             int32_t{1}, int32_t{2}, uint32_t{0}),
            m.battle.treeOf(kUnit), m.battle.context, kUnit);
        EXPECT_EQ(unformed.tick(m.battle.treeOf(kUnit), m.battle.context, kUnit, ActionBattle::kStep), c.result);
    }
}

TEST(MorphTest, APlanOrderSetsTheHexPlannedForItsTurnAndIsUsedUpEitherWay)
{
    constexpr state::EntityID kPlanner = 30;
    struct Case {
        const char* why;
        bool component;
        bool world;
        int32_t turn;
        NodeResult result;
    };
    // The plan holds a hex for turn 2 and one for turn 3, and the order asks for hex 33. For turn
    // 3 the second entry goes from 12 to 33; for turn 4 no entry matches and both keep their
    // hexes.
    const Case cases[] = {
        {"a planned entry for the turn", true, true, 3, NodeResult::Succeeded},
        {"no entry for that turn", true, true, 4, NodeResult::Failed},
        {"no plan at all", false, true, 3, NodeResult::Failed},
        {"no map loaded", true, false, 3, NodeResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        if (c.component)
            battle.add<components::PlanComponent>(kPlanner).planned = {{2, 11}, {3, 12}};
        if (!c.world)
            battle.context.world = nullptr;
        auto& tree = battle.give(kPlanner, nullptr);
        tree.currentOrder = std::make_shared<orders::PlanOrder>(kPlanner, c.turn, 33);
        EXPECT_EQ(PlanAction(0).tick(tree, battle.context, kPlanner, ActionBattle::kStep), c.result);
        // The order is cleared on failure too, so a plan that cannot be carried out is not tried
        // again on the next tick.
        EXPECT_FALSE(tree.currentOrder);
        EXPECT_EQ(battle.firedOf(EventTypeId::Plan).size(), c.result == NodeResult::Succeeded ? 1u : 0u);
        if (c.component) {
            const auto& planned = battle.entities.getComponent<components::PlanComponent>(kPlanner)->planned;
            EXPECT_EQ(planned[0].hex, 11);
            EXPECT_EQ(planned[1].hex, c.result == NodeResult::Succeeded ? 33 : 12);
        }
    }
}

TEST(MorphTest, AfterAttackAUnitTakesTheFormItsFirstNamingWeaponGives)
{
    // The weapon links keep plain pointers to these specs, so the specs are declared outside the
    // loop and outlive each battle.
    staticmodel::RangedWeaponSpec plain;
    plain.name = "plain";
    staticmodel::RangedWeaponSpec limbering;
    limbering.name = "limbering";
    limbering.postAttackBlueprint = "parts-column";
    struct Case {
        const char* why;
        std::vector<const staticmodel::RangedWeaponSpec*> weapons; // none: no ranged weapon component
        NodeResult result;
        const char* form;
    };
    const Case cases[] = {
        {"the second weapon names the form", {&plain, &limbering}, NodeResult::Succeeded, "parts-column"},
        {"no weapon names one", {&plain}, NodeResult::Failed, "parts-line"},
        {"no ranged weapons at all", {}, NodeResult::Failed, "parts-line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MorphBattle m;
        m.unit("parts-line");
        // An empty list means no weapon component, which is a different case from a component
        // whose weapons name no form. Both must fail and leave the unit in line.
        if (!c.weapons.empty()) {
            auto& weapons = m.battle.add<components::RangedWeaponComponent>(kUnit);
            for (const auto* weapon : c.weapons) {
                weapons.links.emplace_back();
                weapons.links.back().weapon = weapon;
            }
        }
        EXPECT_EQ(m.morph(MorphAction::kPostAttack), c.result);
        EXPECT_EQ(m.formName(), c.form);
        EXPECT_TRUE(m.battle.firedOf(EventTypeId::FormationChanged).empty()) << "a scripted kind of morph";
    }
}

} // namespace morph_test
} // namespace behaviours
