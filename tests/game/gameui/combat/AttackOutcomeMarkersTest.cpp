// The attack outcome markers over a battle of the Napoleonic test mod: which marker each option
// gets, the loss bars' fill and place, the percentage labels, and the pools that are reused.
#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "game/combat/CombatFixture.h"
#include "gameui/combat/AttackOutcomeMarkers.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace attack_outcome_markers_test {

using namespace gameui_test;

// Draws attack options over a small battle and compares the sprites and labels that result with
// positions worked out by hand. The struct builds the battle, the mod, the frames and an empty
// layer, then hands them to the markers with attacker 1 already armed on hex 14. A test adds
// targets, passes ranged and close options to update(), and reads the pools back. The pools keep
// hidden sprites, so shown() filters them before a test counts or indexes, while at() gives the
// expected place on the layer.
struct Markers {
    // Both parameters are written into the mod's text before it is loaded: the era's entry is
    // replaced by the era plus the targetHighlightPercentage flag.
    explicit Markers(bool percentage = false, const char* era = "Napoleonic")
        : battle("napoleonic")
        , modFile(combatModText("napoleonic",
              {{"\"hitpointsfont\": \"hp.ttf\"", "\"hitpointsfont\": \"truetype/dejavu/DejaVuSans.ttf\""},
                  {"\"era\": \"Napoleonic\"", std::string("\"era\": \"") + era + "\", \"targetHighlightPercentage\": " +
                          (percentage ? "true" : "false")}}))
        , mod(modFile.path())
    {
        // The labels' font "fonts/truetype/dejavu/DejaVuSans.ttf" is found under /usr/share/.
        std::vector<std::string> paths = ax::FileUtils::getInstance()->getSearchPaths();
        // Setting the paths replaces the whole list, so the present ones are read first and the
        // new one goes at the end.
        paths.push_back("/usr/share/");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        bar = scene.made.add("core-ingame-4444/loss-expectation.png", 40.0f, 6.0f, 0.0f, 0.0f);
        // This frame starts at y 10 of the texture and the target's at 0, which is how a test
        // tells the two bars apart.
        attackerBar = scene.made.add("core-ingame-4444/loss-expectation-attacker.png", 40.0f, 6.0f, 0.0f, 10.0f);
        scene.made.add("core-ingame-4444/icon-cannot-damage.png", 16.0f, 16.0f, 0.0f, 20.0f);
        scene.made.add("core-ingame-4444/will-evade.png", 16.0f, 16.0f, 20.0f, 20.0f);
        scene.made.add("symbol-units/combat-probability-background.png", 24.0f, 24.0f, 40.0f, 20.0f);
        layer = ax::Node::create();
        scene.view.scene->addChild(layer);
        markers = std::make_unique<gameui::AttackOutcomeMarkers>(services, *layer, scene.frames);
        markers->setWorld(battle.world.get());
        battle.unit(1, 14, 0, 4);
        battle.rangedWeapon(1, "musket");
    }
    // The markers go before the font cache is purged, and both before the members, since a
    // destructor's body runs ahead of theirs.
    ~Markers()
    {
        markers.reset();
        ax::FontAtlasCache::purgeCachedData();
    }
    state::EntityID target(state::EntityID id, int hex)
    {
        return battle.unit(id, hex, 1, 4);
    }
    // For a shot the third value is the chance of no effect; in a close option the same place
    // holds the attacker's own loss.
    static gameui::AttackOption shot(uint32_t target, float loss, float noEffect)
    {
        return {std::make_shared<orders::RangedAttackOrder>(1, 1, target, 0, nullptr), loss, noEffect, false};
    }
    // The layer position of the centre of the hex under `id`, moved by `offset`.
    ax::Vec2 at(state::EntityID id, ax::Vec2 offset) const
    {
        const auto* p = battle.get<components::PositionComponent>(id);
        const staticmodel::Hex* hex = battle.world->hexAtPoint({p->position.x, p->position.y});
        const ax::Vec2 s = mod.mod.getPointsPerMapUnit();
        // Offsets are in map units, so they are added before scaling; the result is rounded to
        // whole points, which allows exact comparison.
        return {std::nearbyint(s.x * (hex->centre().x + offset.x)),
            std::nearbyint(s.y * (hex->centre().y + hex->z() * mod.mod.getHeightFactor() + offset.y))};
    }
    // Keeps the pool's order, on which the tests rely when they index the result.
    static std::vector<const ax::Sprite*> shown(const std::vector<ax::Sprite*>& pool)
    {
        std::vector<const ax::Sprite*> out;
        for (const ax::Sprite* s : pool)
            if (s->isVisible())
                out.push_back(s);
        return out;
    }

    vdl::test::CombatBattle battle;
    PanelScene scene;
    vdl::test::ModText modFile;
    vdl::test::ModFixture mod;
    // Built from the battle and the mod, so it has to be declared after them.
    gameui::CombatServices services{mod.mod, battle.entities, battle.positions, battle.combat, battle.entityInfo};
    ax::SpriteFrame* bar = nullptr;
    ax::SpriteFrame* attackerBar = nullptr;
    ax::Node* layer = nullptr;
    std::unique_ptr<gameui::AttackOutcomeMarkers> markers;
};

// A loss of 0 gives the icon and no bar; a loss of 2.5 gives a bar and no icon.
TEST(AttackOutcomeMarkers, ARangedAttackShowsItsLossOrThatItCannotDamage)
{
    Markers m;
    m.target(2, 16);
    m.target(3, 17);
    m.markers->update({Markers::shot(2, 0.0f, 1.0f), Markers::shot(3, 2.5f, 0.5f)}, {});
    const auto icons = Markers::shown(m.markers->cannotDamageIcons());
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->getPosition(), m.at(2, m.mod.mod.getLossExpectationMeterIconOffset()));
    const auto bars = Markers::shown(m.markers->lossMeters());
    ASSERT_EQ(bars.size(), 1u);
    const ax::Vec2 base = m.at(3, m.mod.mod.getLossExpectationMeterOffset());
    // A loss of 10 is a full bar, so 2.5 fills 2.5 / 10 = 0.25 of the 40 points: 10.
    const float fill = 0.25f * 40.0f;
    EXPECT_FLOAT_EQ(bars[0]->getTextureRect().size.width, fill);
    EXPECT_EQ(bars[0]->getAnchorPoint(), ax::Vec2::ZERO);
    // Here (40 - 10) / 2 + 6 = 21 points left of the base; the next check puts the bar four bar
    // heights, 24 points, below it.
    EXPECT_FLOAT_EQ(bars[0]->getPositionX(), base.x - ((40.0f - fill) * 0.5f + 6.0f));
    EXPECT_FLOAT_EQ(bars[0]->getPositionY(), base.y - 4.0f * 6.0f);
}

// The two options aim at the same target and both carry the evade flag, yet only the charge gets
// the icon.
TEST(AttackOutcomeMarkers, AChargeShowsBothLossesAndTheEvasion)
{
    Markers m;
    m.target(2, 15);
    m.markers->update({}, {{std::make_shared<orders::ChargeOrder>(1, 15, 15, 2), 4.0f, 2.0f, true},
                              {std::make_shared<orders::MeleeOrder>(1, 2), 1.0f, 10.0f, true}});
    const ax::Vec2 base = m.at(2, m.mod.mod.getLossExpectationMeterOffset());
    const auto bars = Markers::shown(m.markers->lossMeters());
    // Two bars an option, in the order of the options, the target's before the attacker's: losses
    // 4, 2, 1 and 10 give widths 16, 8, 4 and 40.
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[0]->getTextureRect().size.width, 16.0f);
    EXPECT_FLOAT_EQ(bars[0]->getPositionY(), base.y - 4.0f * 6.0f + 6.0f) << "the target's bar raised by its height";
    EXPECT_FLOAT_EQ(bars[1]->getTextureRect().size.width, 8.0f);
    EXPECT_FLOAT_EQ(bars[1]->getTextureRect().origin.y, 10.0f) << "the attacker's frame";
    EXPECT_FLOAT_EQ(bars[1]->getPositionY(), base.y - 4.0f * 6.0f);
    EXPECT_FLOAT_EQ(bars[3]->getTextureRect().size.width, 40.0f) << "a loss of 10 fills the bar";
    EXPECT_EQ(Markers::shown(m.markers->willEvadeIcons()).size(), 1u) << "a melee target never evades";
}

// Unclamped, a loss of 14 would ask for 56 points of a frame 40 wide.
TEST(AttackOutcomeMarkers, ALossAboveTenFillsTheBarAndNoMore)
{
    Markers m;
    m.target(2, 16);
    m.markers->update({Markers::shot(2, 14.0f, 0.0f)}, {});
    EXPECT_FLOAT_EQ(Markers::shown(m.markers->lossMeters())[0]->getTextureRect().size.width, 40.0f);
}

// Target 2 has no obstruction and serves as the measure: the same shot at both shows that the
// component alone lowers the bar.
TEST(AttackOutcomeMarkers, AnObstructingTargetsBarSitsLower)
{
    Markers m;
    m.target(2, 16);
    m.target(3, 17);
    m.battle.add<components::ObstructionComponent>(3).occupiedSides = 5;
    m.markers->update({Markers::shot(2, 3.0f, 0.0f), Markers::shot(3, 3.0f, 0.0f)}, {});
    const auto bars = Markers::shown(m.markers->lossMeters());
    ASSERT_EQ(bars.size(), 2u);
    const ax::Vec2 offset = m.mod.mod.getLossExpectationMeterOffset();
    // The extra 0.6 is in map units and so is taken off before scaling; the 24 is the usual drop
    // of four bar heights.
    EXPECT_FLOAT_EQ(bars[1]->getPositionY(), m.at(3, {offset.x, offset.y - 0.6f}).y - 24.0f);
    EXPECT_FLOAT_EQ(bars[0]->getPositionY(), m.at(2, offset).y - 24.0f);
}

// The label reads one minus the chance of no effect: 0.25 gives 75%, and 1.0 gives 0%.
TEST(AttackOutcomeMarkers, PercentageModeShowsTheChanceOfAnyEffect)
{
    Markers m(true);
    m.target(2, 16);
    m.target(3, 17);
    m.markers->update({Markers::shot(2, 0.0f, 0.25f), Markers::shot(3, 0.0f, 1.0f)}, {});
    std::vector<std::string> texts;
    for (const ax::Label* label : m.markers->activeLabels())
        texts.push_back(label->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"75%", "0%"})) << "no effect at all only while the attacker has not fired";
    EXPECT_EQ(m.markers->activeLabels()[0]->getPosition(), m.at(2, m.mod.mod.getCombatPercentageOffset()));
    EXPECT_EQ(Markers::shown(m.markers->probabilityIcons()).size(), 2u);

    // The options passed next are the same as before, so the lost "0%" label comes from this flag
    // alone.
    m.battle.get<components::RangedWeaponComponent>(1)->links[0].fired = true;
    m.markers->update({Markers::shot(2, 0.0f, 0.25f), Markers::shot(3, 0.0f, 1.0f)}, {});
    ASSERT_EQ(m.markers->activeLabels().size(), 1u);
    EXPECT_EQ(m.markers->activeLabels()[0]->getString(), "75%");
    EXPECT_EQ(m.layer->getChildrenCount(), 4u) << "two labels and two icons, one of each hidden";
}

// The option's own no-effect chance of 0 would read 100%; the failed evaluation overrides it and
// gives 0%.
TEST(AttackOutcomeMarkers, AModernShotTheRulesCannotEvaluateCountsAsNoEffect)
{
    Markers m(true, "Modern");
    m.target(2, 16); // no defence the modern rules know
    vdl::test::LogCapture log;
    m.markers->update({Markers::shot(2, 0.0f, 0.0f)}, {});
    EXPECT_EQ(log.count("warning: Did not create a ranged combat."), 1u);
    ASSERT_EQ(m.markers->activeLabels().size(), 1u);
    EXPECT_EQ(m.markers->activeLabels()[0]->getString(), "0%");
}

// Ids 10 to 19 stand on hexes 0 to 9, clear of the attacker on 14.
TEST(AttackOutcomeMarkers, PoolsAreHiddenAndKeptNeverDestroyed)
{
    Markers m;
    std::vector<gameui::AttackOption> ranged;
    std::vector<gameui::AttackOption> close;
    for (int i = 0; i < 10; ++i) {
        const state::EntityID id = m.target(10 + static_cast<state::EntityID>(i), i);
        ranged.push_back(Markers::shot(id, 0.0f, 0.0f));
        close.push_back({std::make_shared<orders::ChargeOrder>(1, i, i, id), 1.0f, 1.0f, true});
    }
    m.markers->update(ranged, close);
    // Each target takes one cannot-damage icon, two bars and one evade icon, so ten take 40; with
    // three targets 12 stay shown and 28 are hidden.
    EXPECT_EQ(m.layer->getChildrenCount(), 40u);
    ranged.resize(3);
    close.resize(3);
    m.markers->update(ranged, close);
    EXPECT_EQ(m.layer->getChildrenCount(), 40u);
    EXPECT_EQ(Markers::shown(m.markers->cannotDamageIcons()).size(), 3u);
    EXPECT_EQ(Markers::shown(m.markers->willEvadeIcons()).size(), 3u);
    EXPECT_EQ(Markers::shown(m.markers->lossMeters()).size(), 6u);

    m.markers->hideAll();
    EXPECT_TRUE(Markers::shown(m.markers->lossMeters()).empty());
    // Everything is hidden by now, so a sprite that shows after the next update could only have
    // come from that update.
    m.markers->setWorld(nullptr);
    m.markers->update(ranged, close);
    EXPECT_TRUE(Markers::shown(m.markers->lossMeters()).empty()) << "nothing drawn without a world";
}

} // namespace attack_outcome_markers_test
