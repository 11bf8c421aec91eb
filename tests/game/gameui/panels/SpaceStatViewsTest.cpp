// The Space statistics block on the Space test mod (tests/data/combat-space) with stat-type lists
// added: bars and their fall-backs, the unit rows (armour, transport, victory points, quality,
// type), the weapon panels (ammunition, tabs, the preferred weapon), the close weapon, the
// commands "weaponTab" and "weaponGroup" choosing on the HUD's weapon buttons, and the
// missing-component warnings.
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "game/orders/OrdersFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/panels/HelpUnitImages.h"
#include "game/gameui/hud/HudFixture.h"
#include "gameui/panels/WeaponButtons.h"
#include "gameui/panels/SpaceStatViews.h"
#include "gameui/panels/SpaceWeaponStatViewGroup.h"
#include "logic/QueryServices.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/LogCapture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"

#include "base/Touch.h"

#include <gtest/gtest.h>

namespace space_stat_views_test {

using gameui_test::PanelScene;

// Runs the Space statistics block against a hand-built widget tree and reads the results back from
// the widgets. SpaceMod writes a mod with these stat lists into a folder and loads it; Block then
// lays out the rows and panels and sets up the entities, rules and commands. A test adds units,
// calls build() to create the weapon buttons and the views over them, and calls refresh() with a
// unit, a weapon group and a preferred weapon. Tabs and group commands act on the weapon buttons,
// so chosen() shows what a command did.
constexpr const char* kStatLists = R"("era": "Space",
 "unitStatTypes": [
  {"type": "ArmourFront", "displayType": "Bar"}, {"type": "ArmourSide", "displayType": "Text"},
  {"type": "Transport", "displayType": "Text"}, {"type": "VictoryPoints", "displayType": "Text"},
  {"type": "Quality", "displayType": "Text"}, {"type": "UnitType", "displayType": "Text"},
  {"type": "UnitToughness", "displayType": "Bar"}, {"type": "Allegiance", "displayType": "Text"}],
 "weaponStatTypes": [
  {"type": "Ammo", "displayType": "Text"}, {"type": "APFirepower", "displayType": "Bar"},
  {"type": "StrengthArmouredAndSoft", "displayType": "Bar", "close": true}, {"type": "Range", "displayType": "Text"}])";

// The Space test mod with stat-type lists (and `extra` settings) in a resource folder of its own.
struct SpaceMod {
    // The members are initialised in the order they are declared: the folder, then `written`, then
    // the fixture. The files must exist before the fixture loads data/mod.json, so this order must
    // stay.
    explicit SpaceMod(const std::string& extra) : written(write(folder, extra)), fixture("data/mod.json") {}
    static bool write(const vdl::test::ResourceFolder& folder, const std::string& extra)
    {
        std::string lists = kStatLists;
        // The first comma is the one after the era entry, so `extra` lands right behind it and
        // must end in a comma of its own, as AllInGroup's setting does. An empty string changes
        // nothing.
        lists.insert(lists.find(',') + 1, extra);
        folder.write("data/mod.json", gameui_test::combatModText("space", {{"\"era\": \"Space\"", lists}}));
        const char* data = std::getenv("VANDREL_TEST_DATA");
        for (const char* weapon : {"lascannon", "bolter", "chainsword"}) {
            // The directory and the rest of the path are joined as they are, so a value in
            // VANDREL_TEST_DATA has to end in a slash, as the default does.
            std::ifstream in(std::string(data ? data : "tests/data/") + "combat-space/data/weapons/" + weapon + ".json");
            std::stringstream text;
            text << in.rdbuf();
            folder.write(std::string("data/weapons/") + weapon + ".json", text.str());
        }
        // The result carries no information. It lets the call initialise a member and so run
        // between the folder and the fixture.
        return true;
    }
    const staticmodel::Mod& mod() const { return fixture.mod; }

    vdl::test::ResourceFolder folder;
    bool written;
    vdl::test::ModFixture fixture;
};

// A row layout with the four controls, its bar 80 x 10.
ax::ui::Layout* row(ax::Node* parent, const std::string& name)
{
    ax::ui::Layout* layout = ax::ui::Layout::create();
    layout->setName(name);
    parent->addChild(layout);
    for (const char* text : {"txtTitle", "txt"}) {
        ax::ui::Text* t = ax::ui::Text::createWithText("", "", 10.0f);
        t->setName(text);
        // Texts start hidden, so text() gives "(hidden)" for a control that no view has shown.
        t->setVisible(false);
        layout->addChild(t);
    }
    for (const char* image : {"iconTitle", "icon"}) {
        ax::ui::ImageView* view = ax::ui::ImageView::create();
        view->setName(image);
        // Must come before the size: a widget that ignores its set size takes that of its picture,
        // and the 80 x 10 on which the bar positions rest would be lost.
        view->setIgnoreSize(false);
        view->setContentSize({80.0f, 10.0f});
        layout->addChild(view);
    }
    return layout;
}

template <typename W>
W* add(ax::Node* parent, const std::string& name)
{
    // create() hands out a widget that nobody holds yet. Adding it to the parent keeps it alive,
    // and the pointer returned is good as long as the parent holds the widget.
    W* widget = W::create();
    widget->setName(name);
    parent->addChild(widget);
    return widget;
}

struct Block : ::testing::Test {
    explicit Block(const std::string& extra = "") : mod(extra)
    {
        // The bar frames are 64 wide, the number shown() divides by. Change both together.
        for (const char* frame : {"core-ingame/valuebar_8_8.png", "core-ingame/valuebar_8_8_alternate.png",
                 "core-ingame/valuebar_5_5.png", "core-ingame/valuebar_5_5_alternate.png"})
            scene.made.add(frame, 64.0f, 8.0f, 16.0f, 32.0f);
        for (const char* frame : {"core-ingame/tab-1.png", "core-ingame/tab-1-selected.png", "core-ingame/tab-2.png",
                 "core-ingame/tab-2-selected.png", "core-ingame/icon-primary.png", "core-ingame/icon-primary-selected.png",
                 "core-ingame/icon-secondary.png", "core-ingame/icon-destroyed.png", "core-ingame/icon-destroyed-selected.png",
                 "core-ingame/icon-melee.png", "core-ingame/icon-melee-selected.png", "core-ingame/panel-weapon.png",
                 "core-ingame/panel-weapon-selected.png", "core-ingame/panel-weapon-off.png", "core-ingame/panel-unitinfo.png",
                 "core-ingame/panel-unitinfo-off.png", "core-ingame/panel-faction.png", "core-ingame/panel-faction-off.png",
                 "core-ingame/icon-faction-red.png", "core-ingame/icon-secondary-shot-selected.png"})
            scene.made.add(frame, 40.0f, 20.0f);
        root = ax::Node::create();
        scene.view.scene->addChild(root);
        // Eight rows, one for each entry of "unitStatTypes" in the same order: unitStats0 is the
        // front armour, unitStats7 the allegiance.
        for (int i = 0; i < 8; ++i)
            row(root, "unitStats" + std::to_string(i));
        for (int g = 0; g < 2; ++g) {
            auto* panel = add<ax::ui::ImageView>(root, "weapon" + std::to_string(g));
            panel->setIgnoreSize(false);
            panel->setContentSize({200.0f, 100.0f});
            panel->setPosition({300.0f, 100.0f * static_cast<float>(g)});
            for (int i = 0; i < 4; ++i)
                row(panel, "weaponStats" + std::to_string(i));
            add<ax::ui::Text>(panel, "textWeapon" + std::to_string(g) + "Title");
            // Two tabs for each group, so a group can show a unit's two ranged weapons side by
            // side.
            for (int k = 0; k < 2; ++k)
                add<ax::ui::Button>(panel, "weapon" + std::to_string(g) + "Tab" + std::to_string(k))->setPositionX(10.0f);
            add<ax::ui::ImageView>(panel, "weaponDestroyedOverlay" + std::to_string(g));
        }
        auto* close = add<ax::ui::ImageView>(root, "weaponClose0");
        for (int i = 0; i < 4; ++i)
            row(close, "weaponStats" + std::to_string(i));
        add<ax::ui::Text>(close, "textWeaponClose0Title");
        // The close weapon's tab is numbered 2, one past the groups 0 and 1. The command weaponTab
        // uses the same number for it.
        add<ax::ui::Button>(close, "weapon2Tab0");
        add<ax::ui::ImageView>(close, "weaponOutOfRangeOverlay")->setVisible(false);
        for (const char* name : {"selectedUnitInfo", "panelFaction", "panelUnit"})
            add<ax::ui::ImageView>(root, name);
        rules.setBehaviourQueries(behaviours);
        sides.code = "red";
        sides.displayName = "Red Legion";
        entities.addComponent(std::make_unique<components::SideComponent>(), 1);
        // The side component sits on entity 1 because unit() puts its units on side 1. The
        // specification is a member of the fixture, so the pointer holds for the whole test.
        entities.getComponent<components::SideComponent>(1)->sideSpec = &sides;
    }
    void build()
    {
        // The buttons come first because the views are given a pointer to them. All this is kept
        // out of the constructor so that a test can still add or remove widgets before the block
        // looks them up.
        weaponButtons = std::make_unique<gameui::WeaponButtons>(mod.mod(), entities, root, rules.combat, rules.entityInfo,
            scene.frames, tooltips, commands);
        weaponButtons->setPossibleOrders(&orders);
        views = std::make_unique<gameui::SpaceStatViews>(mod.mod(), *root, entities, scene.frames, rules.combat,
            rules.entityInfo, commands, weaponButtons.get(), tooltips, gameui::OverlayLayout::Full, images);
    }
    // The weapon buttons follow the unit with that entry chosen.
    void choose(uint32_t unit, int32_t index)
    {
        // The refresh collects the unit's entries, and the index counts within them, so the two
        // calls cannot change places.
        weaponButtons->refresh(static_cast<int32_t>(unit));
        weaponButtons->selectIndex(index);
    }
    // The weapon buttons' choice: "unit weapon", "close weapon" or "none".
    std::string chosen() const
    {
        const auto& entries = weaponButtons->entries();
        // A negative index turns into a very large number here, so the one comparison below covers
        // both no choice and an index past the end.
        const auto index = static_cast<size_t>(weaponButtons->selectedIndex());
        if (index >= entries.size())
            return "none";
        if (entries[index].ranged == nullptr)
            return "close " + weaponButtons->closeWeapons()[index]->name;
        return std::to_string(entries[index].entity) + " " + entries[index].ranged->name;
    }
    template <typename C>
    C& put(uint32_t id)
    {
        // Adds the component when the entity lacks it and otherwise hands out the one there. A
        // test can therefore call this again on a unit from unit() to change fields without losing
        // the others.
        if (entities.getComponent<C>(id) == nullptr)
            entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    // A unit of side 1 with a behaviour tree, a SpaceDefence and the named weapons.
    uint32_t unit(uint32_t id, const std::vector<std::string>& weapons = {})
    {
        put<components::AllegianceComponent>(id).side = 1;
        put<components::BehaviourTreeComponent>(id);
        put<components::SpaceDefenceComponent>(id);
        entities.setBlueprint(id, &blueprint);
        // Added even for a unit without weapons, so every unit made here has the component with
        // one link for each name, in the order given.
        auto& holder = put<components::RangedWeaponComponent>(id);
        for (const std::string& name : weapons) {
            holder.links.emplace_back();
            // The parameter hides the member of the same name, so `this->` is needed to reach the
            // weapon specifications.
            holder.links.back().weapon = this->weapons.get(name);
        }
        return id;
    }
    const gameui::StatView* unitRow(staticmodel::StatType type) const
    {
        // The pointer leads into the views' own rows and is good only while the views keep them. A
        // type without a row gives null, which the caller must rule out before using it.
        for (const auto& r : views->unitRows())
            if (r.getType() == type)
                return &r;
        return nullptr;
    }
    std::string text(const std::string& rowName, const char* control = "txt") const
    {
        ax::ui::Text* t = menuui::findChildText(menuui::findChildLayout(root, rowName), control);
        // Hidden controls give a fixed word, so a test can tell a row switched off from one
        // showing an empty text.
        return t->isVisible() ? t->getString() : "(hidden)";
    }
    void run(const std::string& line)
    {
        std::string error;
        // The ASSERT leaves this helper alone. After a failed command the test goes on, and its
        // later checks may fail as well.
        ASSERT_TRUE(commands.runText(line, error)) << error;
    }

    SpaceMod mod;
    PanelScene scene;
    ax::Node* root = nullptr;
    staticmodel::WeaponSpecManager weapons;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    vdl::test::TableBehaviours behaviours;
    // Takes references to members declared above it, so it must stay below them.
    logic::QueryServices rules{entities, positions, blueprints, mod.mod(), events, nullptr};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    gameui_test::FakeOrders orders; // the side of the units
    wincontrollers::TooltipCollection tooltips{nullptr};
    gameui::HelpUnitImages images;
    components::Blueprint blueprint{"space-marine-squad", true};
    staticmodel::SideSpec sides;
    std::unique_ptr<gameui::WeaponButtons> weaponButtons;
    // Declared last and so destroyed first, before the weapon buttons it points to.
    std::unique_ptr<gameui::SpaceStatViews> views;
};

// The share of the bar's frame (64 wide) that a bar shows.
float shown(const ax::Sprite* bar)
{
    // A bar is shortened by narrowing the part of the frame it draws, so the width of that part
    // over the full 64 gives the share.
    return bar->getTextureRect().size.width / 64.0f;
}

TEST_F(Block, BarsShowTheValuesShareAndFallBackToText)
{
    ax::ui::Layout* layout = menuui::findChildLayout(root, "unitStats0");
    gameui::StatView bar(layout, scene.frames, false, 8, tooltips, {staticmodel::StatType::ArmourFront, staticmodel::StatDisplayType::Bar});
    ASSERT_NE(bar.bar(), nullptr);
    ASSERT_NE(bar.alternateBar(), nullptr);
    struct Case {
        float value, alternate, maximum;
        float share, alternateShare;
    };
    // The last two cases lie outside the range: 20 of 8 stays at a full bar and -3 of 8 at an
    // empty one.
    const std::vector<Case> cases{{8, 4, 8, 1, 0.5f}, {4, 0, 8, 0.5f, 0}, {0, 8, 8, 0, 1}, {20, 9, 8, 1, 1}, {-3, 0, 8, 0, 0}};
    for (const Case& c : cases) {
        bar.setBars("Front", "Front Armour", c.value, c.alternate, c.maximum);
        EXPECT_FLOAT_EQ(shown(bar.bar()), c.share) << c.value;
        EXPECT_FLOAT_EQ(shown(bar.alternateBar()), c.alternateShare) << c.alternate;
        // The cut picture is never wider than the icon: its left edge stays at the icon's.
        EXPECT_LE(bar.bar()->getTextureRect().size.width, 64.0f);
        // The icon is 80 wide and centred on 0, so its left edge is at -40. Half a bar is 40 wide
        // with its centre at 0.5 x 80 x 0.5 - 40 = -20, which puts its left edge at -40 too.
        EXPECT_FLOAT_EQ(bar.bar()->getPositionX(), c.share * 80.0f * 0.5f - 40.0f);
    }
    EXPECT_TRUE(menuui::findChildImageView(layout, "icon")->isVisible());
    EXPECT_EQ(text("unitStats0", "txtTitle"), "Front");

    // A maximum of 0 or a value that is not a number: the text form.
    const std::vector<std::tuple<float, float, std::string>> texts{
        {2.5f, 0.0f, "2.5"}, {8.0f, -1.0f, "8"}, {1234.0f, 0.0f, "1.23e+03"}, {std::nanf(""), 8.0f, "nan"}};
    // The text form keeps three significant digits and drops trailing zeros: 8.0 prints as "8" and
    // 1234 as "1.23e+03". A negative maximum counts like 0.
    for (const auto& [value, maximum, printed] : texts) {
        bar.setValue("Front", "", value, maximum);
        EXPECT_EQ(text("unitStats0"), printed) << value;
        EXPECT_FALSE(menuui::findChildImageView(layout, "icon")->isVisible());
    }
}

TEST_F(Block, UnitRows)
{
    build();
    const uint32_t carrier = unit(10);
    auto& defence = put<components::SpaceDefenceComponent>(carrier);
    defence.a = true;
    defence.fr = 5.0f;
    defence.fl = 3.0f;
    auto& links = put<components::ChildLinksComponent>(carrier);
    // Three links, but just the two that are not permanent count as carried. With a capacity of 4
    // the transport row reads "2/4".
    links.transport = true;
    links.links.resize(3);
    links.links[0].entity = 20;
    links.links[0].permanent = false;
    links.links[1].entity = 21;
    links.links[1].permanent = false;
    links.links[2].entity = 22; // an inner part: not carried
    staticmodel::TransporterSpec capacity;
    capacity.capacity = 4;
    links.transporter = &capacity;
    put<components::VictoryPointsComponent>(carrier).value = 12.0f;
    put<components::QualityComponent>(carrier);
    views->refresh(carrier, 0, nullptr, false);

    // Without "statMaxima" a front armour of 5 fills the bar (5 / 5 x 8 of 8).
    EXPECT_FLOAT_EQ(shown(unitRow(staticmodel::StatType::ArmourFront)->bar()), 1.0f);
    EXPECT_EQ(text("unitStats1"), "4"); // 3 / 5 x 8, its whole part
    EXPECT_EQ(text("unitStats2"), "2/4");
    // Victory points are printed with six decimals, unlike the whole number in the side armour
    // row, where 4.8 is cut to 4.
    EXPECT_EQ(text("unitStats3"), "12.000000");
    EXPECT_EQ(text("unitStats4"), "(hidden)"); // a Quality row in text form is never written
    EXPECT_EQ(text("unitStats5"), "(hidden)"); // armoured without an Obstruction: no type name
    EXPECT_EQ(text("unitStats6", "txtTitle"), "(hidden)"); // toughness only for the unarmoured
    EXPECT_EQ(text("unitStats7"), "Red Legion");

    // No transporter specification: the count alone.
    links.transporter = nullptr;
    views->refresh(carrier, 0, nullptr, false);
    EXPECT_EQ(text("unitStats2"), "2");
    // The three links are still there. Without the transport flag they no longer count, so the row
    // falls to "0".
    links.transport = false;
    views->refresh(carrier, 0, nullptr, false);
    EXPECT_EQ(text("unitStats2"), "0");

    const uint32_t foot = unit(11);
    // The same rows now serve a unit without armour, so what the carrier left behind must go: the
    // type name appears and the front armour's title is hidden.
    views->refresh(foot, 0, nullptr, false);
    EXPECT_EQ(text("unitStats5"), "Infantry");
    EXPECT_EQ(text("unitStats0", "txtTitle"), "(hidden)");
}

TEST_F(Block, MissingComponentsAreWarnedAndLeaveTheRows)
{
    build();
    // Each entry takes one thing away from a complete unit and names the warning expected for it.
    // In the last one the component stays, but no side has the number 7.
    const std::vector<std::pair<std::function<void(uint32_t)>, std::string>> cases{
        {[&](uint32_t id) { entities.removeComponent(id, components::ComponentType::SpaceDefence); }, "lacks space defence"},
        {[&](uint32_t id) { entities.setBlueprint(id, nullptr); }, "lacks global blueprint"},
        {[&](uint32_t id) { entities.removeComponent(id, components::ComponentType::Allegiance); }, "lacks allegiance"},
        {[&](uint32_t id) { put<components::AllegianceComponent>(id).side = 7; }, "lacks side"},
    };
    uint32_t id = 30;
    for (const auto& [remove, message] : cases) {
        unit(id, {"lascannon"});
        remove(id);
        vdl::test::LogCapture log;
        views->refresh(id, 0, nullptr, false);
        EXPECT_TRUE(log.has("warning: UnitInfo: " + std::to_string(id) + " " + message)) << message;
        // The weapons are shown all the same.
        EXPECT_EQ(views->group(0).refs().size(), 1u) << message;
        // A new id for each case, so nothing taken from one unit carries over to the next.
        ++id;
    }
}

TEST_F(Block, WeaponPanelsAndTabs)
{
    build();
    const uint32_t id = unit(10, {"lascannon", "bolter"});
    put<components::CloseWeaponComponent>(id).weapon = weapons.load("chainsword");
    // The entries run lascannon, bolter, chainsword, so index 1 is the bolter. The assertion after
    // it makes sure of that before the tabs are checked.
    choose(id, 1);
    ASSERT_EQ(chosen(), "10 bolter");
    views->refresh(id, 0, weapons.get("bolter"), false);
    gameui::SpaceWeaponStatViewGroup& group = views->group(0);
    // The preferred weapon's tab is the chosen one and its statistics are shown.
    EXPECT_EQ(group.selectedTab(), 1);
    ax::ui::ImageView* panel = menuui::findChildImageView(root, "weapon0");
    EXPECT_EQ(menuui::findChildText(panel, "textWeapon0Title")->getString(), "Bolter");
    // The bolter has no ammunition level set here, which reads as "Unlimited". The ammunition test
    // sets a level of 3 and expects the number.
    EXPECT_EQ(menuui::findChildText(menuui::findChildLayout(panel, "weaponStats0"), "txt")->getString(), "Unlimited");
    EXPECT_EQ(menuui::findChildText(menuui::findChildLayout(panel, "weaponStats3"), "txt")->getString(), "1 - 6");

    // The arguments are the group and the tab. The command has to move the choice on the weapon
    // buttons and the title in the panel alike.
    run("weaponTab(0, 0);");
    EXPECT_EQ(chosen(), "10 lascannon");
    EXPECT_EQ(menuui::findChildText(panel, "textWeapon0Title")->getString(), "Lascannon");
    // A destroyed weapon's tab shows the destroyed kind; after deselection the group's own kind.
    auto& refs = const_cast<std::vector<logic::WeaponRef>&>(group.refs());
    // Set directly in the group's own list, with no refresh in between. The tab has to be selected
    // again before its icon follows the new state.
    refs[0].disabled = true;
    group.selectTab(0);
    EXPECT_EQ(group.tabIcon(0)->getSpriteFrame(), scene.frames.findFrame("core-ingame/icon-destroyed-selected.png"));
    group.deselect();
    EXPECT_EQ(group.tabIcon(0)->getSpriteFrame(), scene.frames.findFrame("core-ingame/icon-primary.png"));

    // Past the groups: nothing; the group count: the close weapon.
    run("weaponTab(3, 0);");
    EXPECT_EQ(chosen(), "10 lascannon");
    run("weaponTab(2, 0);");
    EXPECT_EQ(chosen(), "close chainsword");
    EXPECT_TRUE(views->isCloseWeaponSelected());

    // An empty list switches the group off, exactly as switchOff.
    group.show({}, gameui::GroupFire::Unfired, gameui::GroupChoice::Chosen, nullptr);
    EXPECT_FALSE(group.isShowingWeapons());
    EXPECT_FALSE(group.tab(0)->isVisible());
}

TEST_F(Block, TheChosenGroupsPanelIsHighlightedAndAFiredGroupsTabsAreMarkedAsShot)
{
    build();
    const uint32_t id = unit(10, {"lascannon", "bolter"});
    auto& holder = *entities.getComponent<components::RangedWeaponComponent>(id);
    holder.links[1].g = 1; // the bolter alone forms the second group, and has fired
    holder.links[1].fired = true;
    // The second argument names the chosen group, here 1, so the highlight moves to the second
    // panel.
    views->refresh(id, 1, nullptr, false);
    EXPECT_EQ(menuui::findChildImageView(root, "weapon0")->getImageFileName(), "core-ingame/panel-weapon.png");
    EXPECT_EQ(menuui::findChildImageView(root, "weapon1")->getImageFileName(), "core-ingame/panel-weapon-selected.png");
    // Each group keeps a selected tab of its own, so the first group's tab has the selected icon
    // although its panel is not the highlighted one.
    EXPECT_EQ(views->group(0).tabIcon(0)->getSpriteFrame(), scene.frames.findFrame("core-ingame/icon-primary-selected.png"));
    EXPECT_EQ(views->group(1).tabIcon(0)->getSpriteFrame(),
        scene.frames.findFrame("core-ingame/icon-secondary-shot-selected.png"));
}

TEST_F(Block, ViewsThatGoTakeTheirTouchCallbacksFromTheLayoutsPanels)
{
    build();
    const uint32_t id = unit(10, {"lascannon", "bolter"});
    choose(id, 1);
    views->refresh(id, 0, weapons.get("bolter"), false);
    // Only the views go. The root and the weapon buttons stay, so the touches below can still be
    // delivered and chosen() can still be asked.
    views.reset();
    // The layout outlives the views (a battle closes under an open overlay): a touch on its panels
    // must reach nobody.
    ax::Touch touch;
    for (const char* name : {"weapon0", "weaponClose0"}) {
        ax::ui::ImageView* panel = menuui::findChildImageView(root, name);
        ASSERT_NE(panel, nullptr) << name;
        panel->onTouchCancelled(&touch, nullptr);
    }
    EXPECT_EQ(chosen(), "10 bolter");
}

TEST_F(Block, AmmunitionLevelsAndTheCloseWeapon)
{
    build();
    const uint32_t id = unit(10, {"lascannon"});
    // Changed on the specification itself, before the refresh, because the level belongs to the
    // weapon's type and not to the unit's link.
    const_cast<staticmodel::RangedWeaponSpec*>(weapons.get("lascannon"))->maxAmmoLevel = 3;
    auto& close = put<components::CloseWeaponComponent>(id);
    close.weapon = weapons.load("chainsword");
    views->refresh(id, 0, nullptr, false);
    ax::ui::ImageView* panel = menuui::findChildImageView(root, "weapon0");
    EXPECT_EQ(menuui::findChildText(menuui::findChildLayout(panel, "weaponStats0"), "txt")->getString(), "3.000000");

    ax::ui::ImageView* closePanel = menuui::findChildImageView(root, "weaponClose0");
    EXPECT_TRUE(closePanel->isVisible());
    EXPECT_EQ(menuui::findChildText(closePanel, "textWeaponClose0Title")->getString(), "Chainsword");
    // The close panel has only the rows marked close.
    EXPECT_EQ(views->closeStats()->rows().size(), 1u);

    // Out of range twice: the overlay shows, then goes.
    ax::ui::ImageView* overlay = menuui::findChildImageView(closePanel, "weaponOutOfRangeOverlay");
    // The arguments are the same in both calls, so it is the repeat alone that turns the overlay
    // off again.
    views->closeStats()->showClose(close.weapon, 1, true);
    EXPECT_TRUE(overlay->isVisible());
    views->closeStats()->showClose(close.weapon, 1, true);
    EXPECT_FALSE(overlay->isVisible());

    // Deselection clears the block.
    views->refresh(0xFFFFFFFFu, 0, nullptr, false);
    EXPECT_FALSE(closePanel->isVisible());
    EXPECT_TRUE(views->group(0).refs().empty());
}

TEST_F(Block, AMissingGroupPanelStopsTheBlock)
{
    root->removeChildByName("weapon1");
    // The capture has to be in place before build(), because the warning comes while the views are
    // being made. One group remains: weapon0 was found before weapon1 was missed.
    vdl::test::LogCapture log;
    build();
    EXPECT_TRUE(log.has("warning: In SpaceStatViews, missing control 'weapon1'"));
    EXPECT_EQ(views->groupCount(), 1u);
    // The block stays inert: no command, and a selection changes nothing.
    const uint32_t id = unit(10, {"lascannon", "bolter"});
    choose(id, 1);
    views->refresh(id, 0, nullptr, false);
    EXPECT_TRUE(views->group(0).refs().empty());
    std::string error;
    // Run directly and not through run(), which would fail the test on an error. An unknown
    // command is acceptable here; what counts is that the choice stays on the bolter.
    commands.runText("weaponGroup(0);", error);
    EXPECT_EQ(chosen(), "10 bolter");
}

struct AllInGroup : Block {
    AllInGroup() : Block(" \"showAllWeaponsInGroup\": true,") {}
};

TEST_F(AllInGroup, AGroupWithoutWeaponsSwitchesThePanelsOff)
{
    // These buttons and the third group's panel are not in Block's layout and must be there before
    // build() looks its controls up.
    for (int i = 0; i < 3; ++i)
        add<ax::ui::Button>(root, "selectWeapon" + std::to_string(i));
    add<ax::ui::ImageView>(root, "weapon2");
    build();
    const uint32_t id = unit(10, {"lascannon", "bolter"});
    auto& holder = *entities.getComponent<components::RangedWeaponComponent>(id);
    holder.links[1].g = 2; // groups 0 and 2: group 1 has no weapons
    choose(id, 0);
    ASSERT_EQ(chosen(), "10 lascannon");
    views->refresh(id, 0, nullptr, false);
    // A refresh alone does not count as choosing a group. Only the command below sets the flag.
    EXPECT_FALSE(views->wasWeaponGroupChosen());
    run("weaponGroup(2);");
    EXPECT_TRUE(views->wasWeaponGroupChosen());
    EXPECT_EQ(chosen(), "10 bolter");
    // Group 1 lies between two groups that have weapons, so the command is valid but finds nothing
    // to show. The lists must be emptied and not left on the bolter.
    run("weaponGroup(1);");
    EXPECT_TRUE(views->group(0).refs().empty());
    // Three groups and a tree that takes charges: every select button is enabled.
    EXPECT_TRUE(menuui::findChildButton(root, "selectWeapon2")->isEnabled());
}

} // namespace space_stat_views_test
