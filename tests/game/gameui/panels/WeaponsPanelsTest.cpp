// The weapons panels over units with weapons made in code: range columns, the primary weapon,
// indirect twins, the close-combat row, short rows sharing a line, ammunition icons (never for an
// enemy under limited information) and the compact panel listing the same weapons.
#include "game/gameui/hud/HudFixture.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/LimitedInformation.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "menuui/UILookup.h"
#include "staticmodel/WeaponSpec.h"
#include "platform/FileUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>

namespace weapons_panels_test {

using gameui_test::Hud;

// The panels' viewer plays blue here, so units made with the default side are the player's own and
// units on Hud::kRed are an enemy's.
struct Blue final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return Hud::kBlue; }
};

// A weapon whose armoured strengths by range are `armoured` (soft: `soft` at every range).
staticmodel::RangedWeaponSpec weapon(const std::string& name, std::vector<float> armoured, float soft = 1.0f,
    int32_t minimum = 1)
{
    staticmodel::RangedWeaponSpec spec;
    spec.name = name;
    spec.displayName = name;
    // Defaults to the number of armoured ranges, so three strengths give 3, until a test overrides
    // it.
    spec.armourPiercing = static_cast<int32_t>(armoured.size());
    staticmodel::RangedAttackProfile profile;
    profile.byRangeVsArmoured = std::move(armoured);
    // Sized from the profile because `armoured` has just been moved from. The floor of one keeps a
    // weapon without armoured strengths usable: {} with soft 7.9 gives byRange {7.9}, a maximum
    // range of 1 and an armoured range count of 0.
    profile.byRange.assign(std::max<size_t>(profile.byRangeVsArmoured.size(), 1), soft);
    profile.armouredRangeCount = static_cast<int32_t>(profile.byRangeVsArmoured.size());
    profile.minimumRange = minimum;
    profile.maximumRange = static_cast<int32_t>(profile.byRange.size());
    spec.minimumRange = minimum;
    spec.maximumRange = profile.maximumRange;
    // The profile is moved away here, so everything the spec copies from it has to be read before
    // this line.
    spec.profiles.emplace(0, std::move(profile));
    return spec;
}

// The constructor only builds the widget tree; the views do not exist until bind() makes them. A
// test can therefore change the tree, the mod's values or the search paths first, and must call
// bind() or build the views itself before using `mini` or `full`.
struct Panels : ::testing::Test {
    Panels()
    {
        // The folder is the same id that bind() hands to both views.
        made.add("org.vandrel.test/low-ammo-no-padding.png", 8, 8);
        made.add("org.vandrel.test/out-of-ammo-no-padding.png", 8, 8);
        made.add("help/weapon-musket.png", 8, 8);
        ax::ui::ImageView* compact = hud.add<ax::ui::ImageView>("panelMiniWeaponsView");
        compact->setIgnoreSize(false);
        compact->setContentSize({150.0f, 40.0f});
        hud.add<ax::ui::ImageView>("disclosureTriangle", compact);
        // Icon height and offsets set the compact panel's expected size: 10 below, 20 for the icon
        // and 10 above make its height of 40, and a second line makes 60.
        place(hud.add<ax::ui::ImageView>("weaponIcon0", compact), {4, 10}, {20, 20});
        place(hud.add<ax::ui::Text>("weaponName0", compact), {30, 12}, {80, 16});
        place(hud.add<ax::ui::ImageView>("weaponStatusIcon0", compact), {120, 10}, {16, 16});

        ax::ui::ImageView* full = hud.add<ax::ui::ImageView>("panelFullWeaponsView");
        full->setIgnoreSize(false);
        full->setContentSize({300.0f, 60.0f});
        hud.add<ax::ui::ImageView>("disclosureTriangle", full);
        place(hud.add<ax::ui::ImageView>("weaponIcon0", full), {4, 36}, {20, 20});
        place(hud.add<ax::ui::Text>("weaponName0", full), {30, 38}, {80, 16});
        place(hud.add<ax::ui::ImageView>("weaponStatusIcon0", full), {120, 36}, {16, 16});
        place(hud.add<ax::ui::ImageView>("rangeIcon0", full), {4, 20}, {12, 12});
        place(hud.add<ax::ui::ImageView>("strengthIcon0", full), {4, 6}, {12, 12});
        place(hud.add<ax::ui::ImageView>("strengthVsSoftIcon0", full), {200, 4}, {12, 12});
        place(hud.add<ax::ui::ImageView>("armourPiercingIcon0", full), {240, 4}, {12, 12});
        place(hud.add<ax::ui::Text>("rangeValue0", full), {30, 20}, {24, 12});
        place(hud.add<ax::ui::Text>("strengthValue0", full), {30, 6}, {24, 12});
        place(hud.add<ax::ui::Text>("strengthVsSoftValue0", full), {214, 4}, {20, 12});
        place(hud.add<ax::ui::Text>("armourPiercingValue0", full), {254, 4}, {20, 12});
        // The frame spans the whole panel from its origin. Tests take its height as the height of
        // one row and its visibility as the sign that a row is in use.
        place(hud.add<ax::ui::ImageView>("weaponFrame0", full), {0, 0}, {300, 60});
    }
    template <typename W>
    static void place(W* widget, ax::Vec2 position, ax::Size size)
    {
        // With a zero anchor the positions are lower-left corners: an icon at y 36 that is 20 high
        // ends at 56, inside the panel's 60.
        widget->setAnchorPoint(ax::Vec2::ZERO);
        // Must come before setContentSize(), since a widget that ignores its given size would fall
        // back to the size of its content.
        widget->setIgnoreSize(false);
        widget->setContentSize(size);
        widget->setPosition(position);
    }
    // A unit of `side` holding the weapons.
    uint32_t unit(uint32_t id, const std::vector<const staticmodel::RangedWeaponSpec*>& weapons, uint32_t side = Hud::kBlue)
    {
        hud.fixture.battle.unitAt(id, 3, side);
        auto& holder = hud.fixture.battle.add<components::RangedWeaponComponent>(id);
        for (const auto* spec : weapons) {
            // Only the weapon is filled in; everything else in the link, ammunition included,
            // keeps its default. The link stores a bare pointer, so the spec has to come from
            // keep() or otherwise outlive its use.
            holder.links.emplace_back();
            holder.links.back().weapon = spec;
        }
        return id;
    }
    const staticmodel::RangedWeaponSpec* keep(staticmodel::RangedWeaponSpec spec)
    {
        specs.push_back(std::move(spec));
        return &specs.back();
    }
    // The shown range texts of row k.
    std::vector<std::string> ranges(size_t k) const
    {
        std::vector<std::string> out;
        const auto& row = *full->rows()[k];
        // Goes by columnCount, not by visibility, so a column left blank comes back as an empty
        // string. The indirect twin's test relies on this to see the gap between the two weapons.
        for (size_t c = 0; c < static_cast<size_t>(row.columnCount); ++c)
            out.push_back(row.rangeValues[c]->getString());
        return out;
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const auto* spec : full->listed())
            out.push_back(spec->name);
        return out;
    }
    size_t rowsShown() const
    {
        size_t n = 0;
        for (const auto& row : full->rows())
            n += row->frame->isVisible();
        return n;
    }

    Hud hud;
    gameui_test::TestFrames made;
    Blue blue;
    // A deque, because adding at its end leaves earlier elements in place; a vector could move
    // them and break the pointers keep() has already returned.
    std::deque<staticmodel::RangedWeaponSpec> specs;
    // Members are destroyed in reverse order, so `full` goes before the `mini` it was given, and
    // both go before this object, which they were also given by reference.
    std::unique_ptr<gamerules::LimitedInformation> limited;
    std::unique_ptr<gameui::MiniWeaponsView> mini;
    std::unique_ptr<gameui::FullWeaponsView> full;

    void bind()
    {
        limited = std::make_unique<gamerules::LimitedInformation>(hud.entities(), hud.fixture.events, blue, hud.mod());
        limited->updateViewer();
        mini = std::make_unique<gameui::MiniWeaponsView>(hud.root, hud.fixture.combat, "org.vandrel.test", *limited);
        full = std::make_unique<gameui::FullWeaponsView>(
            hud.root, hud.fixture.combat, hud.entities(), *mini, "org.vandrel.test", *limited);
        // Fatal assertions need a function returning void, which is why bind() reports nothing to
        // its caller.
        ASSERT_TRUE(mini->isValid());
        ASSERT_TRUE(full->isValid());
    }
};

TEST_F(Panels, RangeColumns)
{
    // In the first two cases the columns start at the minimum range and end at the longest
    // armoured one: "four" has no strength at range 1 and a minimum of 2, so it shows 2 and 4.
    // "soft-only" must stay last, because the checks after the loop read the row it leaves behind.
    const std::vector<std::pair<staticmodel::RangedWeaponSpec, std::vector<std::string>>> cases{
        {weapon("ten", std::vector<float>(10, 2.0f)), {"1", "3", "6", "10"}},
        {weapon("four", {0.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 2), {"2", "4"}},
        {weapon("soft-only", {}, 7.9f), {}},
    };
    bind();
    uint32_t id = 10;
    for (const auto& [spec, columns] : cases) {
        unit(id, {keep(spec)});
        full->update(id);
        EXPECT_EQ(ranges(0), columns) << spec.name;
        ++id;
    }
    // The soft strength at range 1, cut to a whole number.
    EXPECT_EQ(full->rows()[0]->strengthVsSoftValue->getString(), "7");
    // Without armoured ranges there are no columns, so the first armoured strength is hidden.
    EXPECT_EQ(full->rows()[0]->strengthValues[0]->isVisible(), false);
}

TEST_F(Panels, ThePrimaryWeaponComesFirst)
{
    bind();
    const auto* pistol = keep(weapon("pistol", {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
    const auto* cannon = keep(weapon("cannon", std::vector<float>(10, 8.0f)));
    const auto* twin = keep(weapon("cannon-too", std::vector<float>(10, 8.0f)));
    // The pistol is held first, so finding the cannon at the top shows that the view reordered
    // them. In the tie below, the order in which the weapons are held remains.
    unit(10, {pistol, cannon});
    full->update(10);
    EXPECT_EQ(listed(), (std::vector<std::string>{"cannon", "pistol"}));
    // Two of equal strength: neither is primary.
    unit(11, {pistol, cannon, twin});
    full->update(11);
    EXPECT_EQ(listed(), (std::vector<std::string>{"pistol", "cannon", "cannon-too"}));
    // One weapon alone is never swapped.
    unit(12, {pistol});
    full->update(12);
    EXPECT_EQ(listed(), std::vector<std::string>{"pistol"});
}

TEST_F(Panels, AFlatIndirectTwinJoinsItsDirectRow)
{
    bind();
    const auto* direct = keep(weapon("mortar-direct", {3.0f, 3.0f, 2.0f}));
    // No strength at ranges 1 and 2, then 4 at each range from 3 to 8, so a single column "3-8"
    // can describe it. Only names and numbers tell it apart from its partner; no other field marks
    // the pair.
    auto flat = weapon("mortar-indirect", {0.0f, 0.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f, 4.0f}, 1.0f, 3);
    // weapon() gave 8 here and the direct weapon has 3, so a 9 in the row can only have come from
    // the twin.
    flat.armourPiercing = 9;
    const auto* indirect = keep(flat);
    unit(10, {direct, indirect});
    full->update(10);
    EXPECT_EQ(listed(), std::vector<std::string>{"mortar-direct"});
    // Columns 0 and 1 are the direct weapon's, 2 and 3 stay blank, and the twin takes column 4,
    // whose strength is checked next.
    EXPECT_EQ(ranges(0), (std::vector<std::string>{"1", "3", "", "", "3-8"}));
    EXPECT_EQ(full->rows()[0]->strengthValues[4]->getString(), "4");
    EXPECT_EQ(full->rows()[0]->armourPiercingValueCopy->getString(), "9");
    EXPECT_TRUE(full->rows()[0]->rangeIconCopy->isVisible());

    // A strength that changes with range keeps its own row (here the primary weapon: it outranges
    // its twin and is stronger at its minimum range).
    auto sloped = weapon("howitzer-indirect", {0.0f, 5.0f, 4.0f, 3.0f}, 1.0f, 2);
    const auto* howitzer = keep(sloped);
    const auto* howitzerDirect = keep(weapon("howitzer-direct", {2.0f, 2.0f}));
    unit(11, {howitzerDirect, howitzer});
    full->update(11);
    EXPECT_EQ(listed(), (std::vector<std::string>{"howitzer-indirect", "howitzer-direct"}));
    // The copied icon was showing for unit 10, so this also checks that an update switches it off
    // again.
    EXPECT_FALSE(full->rows()[0]->rangeIconCopy->isVisible());
}

TEST_F(Panels, TheCloseWeaponRowAndTheCompactPanel)
{
    bind();
    staticmodel::WeaponSpec sabre;
    sabre.name = "sabre";
    sabre.displayName = "Sabre";
    staticmodel::WeaponSpec fists;
    // The name is the only field set. A close weapon called this gets no row, as the second update
    // below shows.
    fists.name = "melee-default";
    const auto* musket = keep(weapon("musket", {1.0f, 1.0f}));
    unit(10, {musket});
    hud.fixture.battle.add<components::CloseWeaponComponent>(10).weapon = &sabre;
    // Only the expanded view is updated in these tests; the compact panel's rows and visibility
    // follow from that call.
    full->update(10);
    EXPECT_EQ(rowsShown(), 2u);
    EXPECT_EQ(full->rows()[1]->weaponName->getString(), "Sabre");
    // An index of -1 marks a row that stands for none of the unit's ranged weapons.
    EXPECT_EQ(full->rows()[1]->weaponIndex, -1);
    EXPECT_FALSE(full->panel()->isVisible());
    EXPECT_TRUE(mini->panel()->isVisible());
    EXPECT_EQ(menuui::findChildText(mini->panel(), "weaponName0")->getString(), "musket");
    // Two lines: the compact panel's height is two rows and its margins.
    EXPECT_FLOAT_EQ(mini->panel()->getContentSize().height, 2 * 20.0f + 2 * 10.0f);

    // The weapon changes under the same unit, so the next update has to rebuild the rows even
    // though the id is unchanged.
    hud.entities().getComponent<components::CloseWeaponComponent>(10)->weapon = &fists;
    full->update(10);
    EXPECT_EQ(rowsShown(), 1u);
    EXPECT_FLOAT_EQ(mini->panel()->getContentSize().height, 20.0f + 2 * 10.0f);

    // No weapon at all: no rows, the compact panel hidden.
    hud.fixture.battle.add<components::CloseWeaponComponent>(11).weapon = &fists;
    // Unit 11 never receives a RangedWeaponComponent, so this covers a missing component and not
    // merely an empty list.
    hud.fixture.battle.unitAt(11, 4, Hud::kBlue);
    full->update(11);
    EXPECT_EQ(rowsShown(), 0u);
    EXPECT_FALSE(mini->panel()->isVisible());

    // Deselection hides the expanded panel and leaves the compact one as it was.
    full->setVisible(true);
    // The value -1 takes as a uint32_t, used here for no selected unit.
    full->update(0xFFFFFFFFu);
    EXPECT_FALSE(full->panel()->isVisible());
}

TEST_F(Panels, TwoShortRowsShareALineUntilTheNextUnit)
{
    bind();
    const auto* a = keep(weapon("a", {1.0f, 1.0f}));
    const auto* b = keep(weapon("b", {2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f}));
    const auto* c = keep(weapon("c", {1.0f, 1.0f}));
    // "a" and "c" have two ranges each and are short enough to share a line; "b" has eight and is
    // the strongest.
    unit(10, {a, b, c});
    full->update(10);
    // "b" is the primary weapon (row 0); row 1 ("a") pairs with row 2 ("c"): the panel is two rows
    // high and "a" moves after "c".
    const float rowHeight = full->rows()[0]->frame->getContentSize().height;
    // Three rows on two lines. The height is read from the frame, so the check holds for any row
    // height the layout gives.
    EXPECT_FLOAT_EQ(full->panel()->getContentSize().height, 2 * rowHeight);
    EXPECT_EQ(listed(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_GT(full->rows()[1]->shift, 0.0f);
    EXPECT_FLOAT_EQ(full->rows()[1]->frame->getPositionY(), full->rows()[2]->frame->getPositionY());

    // With "c" gone, "a" has no partner and stands alone below "b". The shift from the previous
    // unit must be undone, while two rows on two lines leave the height as before.
    unit(11, {a, b});
    full->update(11);
    EXPECT_FLOAT_EQ(full->rows()[1]->shift, 0.0f);
    EXPECT_FLOAT_EQ(full->rows()[1]->frame->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(full->panel()->getContentSize().height, 2 * rowHeight);
}

TEST_F(Panels, AmmunitionIconsNeverForAnEnemyUnderLimitedInformation)
{
    // Set before bind(), which builds the LimitedInformation from this same mod.
    gameui_test::setModValue(hud.mod().hideEnemyAmmo(), true);
    auto spec = weapon("musket", {1.0f});
    spec.maxAmmoLevel = 3;
    auto dry = weapon("rifle", {1.0f});
    dry.maxAmmoLevel = 3;
    // The one setting, besides its name, that separates the rifle from the musket, so the icon is
    // checked for weapons with and without it.
    dry.noFireWithoutAmmo = true;
    const auto* musket = keep(spec);
    const auto* rifle = keep(dry);
    bind();
    unit(10, {musket, rifle});
    // The same weapons on the other side: only the owner can explain a different result. As the
    // icons were visible for unit 10, the update must also hide them.
    unit(11, {musket, rifle}, Hud::kRed);
    full->update(10);
    EXPECT_TRUE(full->rows()[0]->statusIcon->isVisible());
    EXPECT_TRUE(full->rows()[1]->statusIcon->isVisible());
    EXPECT_TRUE(menuui::findChildImageView(mini->panel(), "weaponStatusIcon0")->isVisible());
    full->update(11);
    EXPECT_FALSE(full->rows()[0]->statusIcon->isVisible());
    EXPECT_FALSE(full->rows()[1]->statusIcon->isVisible());
    EXPECT_FALSE(menuui::findChildImageView(mini->panel(), "weaponStatusIcon0")->isVisible());
}

TEST_F(Panels, AMissingControlLeavesTheViewInert)
{
    // Removed before the views are built. They are then made by hand below, because bind() asserts
    // that both are valid.
    menuui::findChildImageView(hud.root, "panelFullWeaponsView")->removeChildByName("weaponFrame0");
    limited = std::make_unique<gamerules::LimitedInformation>(hud.entities(), hud.fixture.events, blue, hud.mod());
    mini = std::make_unique<gameui::MiniWeaponsView>(hud.root, hud.fixture.combat, "org.vandrel.test", *limited);
    full = std::make_unique<gameui::FullWeaponsView>(hud.root, hud.fixture.combat, hud.entities(), *mini, "x", *limited);
    EXPECT_TRUE(mini->isValid());
    EXPECT_FALSE(full->isValid());
    unit(10, {keep(weapon("musket", {1.0f}))});
    full->update(10);
    full->setVisible(true);
    // The compact view is valid by itself, yet stays hidden because the inert expanded view does
    // nothing on update or setVisible().
    EXPECT_FALSE(mini->panel()->isVisible());
}

TEST_F(Panels, TheHelpSheetIsLoadedOncePerBinding)
{
    vdl::test::TempFolder art;
    gameui_test::writeSheet(art.path(), "help", {"weapon-rifle"});
    // FileUtils is shared by the whole process, so the paths are kept here and put back at the end
    // for the tests that follow.
    const std::vector<std::string> saved = ax::FileUtils::getInstance()->getGivenSearchPaths();
    ax::FileUtils::getInstance()->setSearchPaths({art.path() + "/"});
    // Comes after the search paths are replaced, so this binding can find the help sheet only in
    // the temporary folder.
    bind();
    auto rifle = weapon("rifle", {1.0f});
    // Matches the frame "weapon-rifle" written to the sheet above.
    rifle.helpIcon = "rifle";
    unit(10, {keep(rifle)});
    full->update(10);
    EXPECT_TRUE(full->rows()[0]->weaponIcon->isVisible());
    // Gone from the frame cache, the sheet is not read again within this binding.
    ax::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("help/help.plist");
    full->update(10);
    // The sheet is still on disk, so a second read would bring the frame back; the hidden icon
    // shows that none took place.
    EXPECT_FALSE(full->rows()[0]->weaponIcon->isVisible());
    ax::FileUtils::getInstance()->setSearchPaths(saved);
}

} // namespace weapons_panels_test
