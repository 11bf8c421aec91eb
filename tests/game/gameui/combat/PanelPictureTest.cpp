// The combat panels drawn headless over units of the sample battle (Quatre Bras, the sample mod)
// and compared with the pictures in the repository (tests/data/gameui/panels-*.png): the odds of a
// ranged attack, of a melee, the outcome markers over three possible targets, the event log with
// its dice and both kinds of losses meters. The panels are
// the sample "map-overlay" layout's, drawn with the sample art's panel sheet. With
// VANDREL_UPDATE_REFERENCE set the view is first written as the picture; look at it before
// committing it.
#include "2d/FontAtlasCache.h"
#include "2d/LayerColor.h"
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "engine/renderer/ReferencePicture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "game/gameui/hud/HudFixture.h"
#include "combat/EventReport.h"
#include "components/SideComponent.h"
#include "gameui/combat/AttackOutcomeMarkers.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/hud/LossesMeters.h"
#include "combat/EraFactory.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/combat/ShootingModifierViews.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "menuui/UILookup.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "state/EntityManager.h"
#include "studio/SceneLoader.h"
#include "support/TempFolder.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "ui/Button.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

namespace panel_picture_test {

using namespace gameui_test;

// Builds a drawn scene over a small entity store and lets a test feed it an order, a report or
// loss figures before the frame is compared with a stored picture. Data runs from the components
// of the units and sides through the query services into the analysis, markers, log or meters,
// which draw it under the scene. Battle holds this shared state and also changes process-wide
// caches and search paths, which its destructor clears or restores. The order of setup matters:
// art paths, world, units, then the layout and its views, with expectPicture last.
struct French final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return 1; }
};

// Quatre Bras with a French line (1) and three British units (2 to 4) east of it, the map layer
// at the screen's origin so the camera handler's map and screen points agree, the sample
// "map-overlay" window above it.
struct Battle {
    // Members are built in the order they are declared, not the order written here. The camera's
    // arguments include mod(), which reads worlds, so worlds, entities, french, keys and commands
    // must stay declared above camera.
    Battle()
        : view(1024.0f, 768.0f)
        , frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f)
        , config(settings.path())
        , camera(mod(), entities, french, keys, commands)
    {
        // The sample art goes in front so its files win over others of the same name, and the
        // fonts' parent folder goes last as a fallback. Sheets, world and layout are loaded below,
        // so the paths have to be set first.
        std::vector<std::string> paths = saved;
        paths.insert(paths.begin(), std::string(VANDREL_SAMPLE_ART) + "sd/");
        paths.push_back(std::string(VANDREL_FONTS_DIR) + "../");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : {"combat-panels", "infantry", "help-dice", "core-ingame-la8-ui-ax"})
            ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");

        // unit() looks up hexes in this world and the analysis takes a reference to it, so it is
        // built before both.
        world = worlds.build(ax::FileUtils::getInstance()->getStringFromFile(
                                 "data/data-packs/core/scenarios/standard/quatre-bras/world.json"),
            "world.json");
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
        rules.scenarioLoaded(*world);

        // Children of the scene are stacked by their z order: the ground at -1, the map with its
        // counters at the default 0, the overlay at 1. The fixed colour gives the pictures the
        // same backdrop every time.
        ax::LayerColor* ground = ax::LayerColor::create();
        ground->initWithColor(ax::Color4B(70, 110, 60, 255), 1024.0f, 768.0f);
        view.scene->addChild(ground, -1);
        map = ax::Node::create();
        view.scene->addChild(map);
        // Unit 4 stands on the next column of unit 1's row and serves as the melee and charge
        // target; unit 3 is two rows away and serves as the ranged one. Unit 1 is added first
        // because the marker test takes the map's first child as the attacker's counter.
        unit(1, 12, 11, 1);
        unit(2, 15, 9, 0);
        unit(3, 12, 13, 0);
        unit(4, 13, 11, 0);

        ax::SceneLoader::getInstance()->registerReaders();
        overlay = ax::SceneLoader::getInstance()->createNode(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/map-overlay.lyb");
        // Leaves analysis null and the controls empty. Tests that use the overlay or the analysis
        // therefore assert that overlay is not null before touching either.
        if (overlay == nullptr)
            return;
        view.scene->addChild(overlay, 1);
        // Only the combat panels and their buttons: the rest of the overlay belongs to the HUD.
        if (ax::Node* background = overlay->getChildByName("background")) {
            // Without this the background could paint over the ground and the counters, since the
            // overlay lies above the map.
            static_cast<ax::ui::Layout*>(background)->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::NONE);
            for (ax::Node* child : background->getChildren())
                child->setVisible(false);
        }
        // Both sides use the same recipe and differ in the panel's name and the attacker flag. The
        // setup refers to frames, entities and the mod, which are members and so outlast the
        // views.
        const auto setup = [&](const char* panel, bool attacker) {
            return combat::ShootingModifierViewSetup{
                menuui::findChildLayout(overlay, panel), frames, attacker, rules.entityInfo, entities, mod()};
        };
        factory = combat::createEraFactory(mod().getEra(), maker);
        // The controls are found by name inside the overlay, which keeps owning them; the struct
        // holds plain pointers that are good only while the overlay lives.
        controls.leftArrow = menuui::findChildSprite(overlay, "spriteCombatAnalysisLeftArrow");
        controls.rightArrow = menuui::findChildSprite(overlay, "spriteCombatAnalysisRightArrow");
        controls.offMapButton = menuui::findChildButton(overlay, "selectOffMapButton");
        controls.confirmButton = menuui::findChildButton(overlay, "combatConfirmButton");
        controls.cancelButton = menuui::findChildButton(overlay, "combatCancelButton");
        controls.mainMenuButton = menuui::findChildButton(overlay, "mainMenuButton");
        const staticmodel::TroopList& troops = mod().getNapoleonicTroops();
        // The two ranged views come from the era factory, so their kind follows the mod's era,
        // while the two close combat views are made directly. In each pair the attacker's comes
        // first, then the defender's.
        analysis = std::make_unique<gameui::CombatAnalysis>(
            gameui::createShootingModifierView(*factory, setup("panelAttacker", true)),
            gameui::createShootingModifierView(*factory, setup("panelDefender", false)),
            std::make_unique<gameui::CloseCombatModifierView>(
                menuui::findChildLayout(overlay, "panelAttackerClose"), frames, true, troops, mod()),
            std::make_unique<gameui::CloseCombatModifierView>(
                menuui::findChildLayout(overlay, "panelDefenderClose"), frames, false, troops, mod()),
            config, services, camera, controls, 80.0f, [](bool) {}, *world);
    }
    ~Battle()
    {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // analysis and its views would still be alive while the caches below are emptied.
        analysis.reset();
        // The frame cache, search paths and font atlases belong to the process, not to the
        // fixture. Left as they are, one test's art and paths would carry over into the next test.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::FileUtils::getInstance()->setSearchPaths(saved);
        ax::FontAtlasCache::purgeCachedData();
    }
    const staticmodel::Mod& mod() const { return worlds.modFixture.mod; }

    // A line of `side` with a musket and a bayonet on the hex at (col, row), its counter drawn.
    void unit(state::EntityID id, int col, int row, uint32_t side)
    {
        // Hexes are numbered row by row: on a map 20 columns wide, column 12 of row 11 would be 11
        // * 20 + 12 = 232. The marker test builds its charge hexes with the same formula.
        const staticmodel::Hex* hex = world->hexAt(row * world->cols() + col);
        // The store takes ownership of the component, so the pointer passed in is empty
        // afterwards. The stored one is fetched back by its type, which lets each line below go on
        // to fill in its fields.
        const auto add = [&](auto component) {
            using C = typename decltype(component)::element_type;
            entities.addComponent(std::move(component), id);
            return entities.getComponent<C>(id);
        };
        add(std::make_unique<components::PositionComponent>())->position =
            ax::Vec3(hex->centre().x, hex->centre().y, hex->z());
        add(std::make_unique<components::AllegianceComponent>())->side = side;
        // Side 1 faces along +x and the other side along -x, so the lines look towards each other.
        add(std::make_unique<components::FacingComponent>())->direction = {side == 1 ? 1.0f : -1.0f, 0.0f};
        auto* points = add(std::make_unique<components::HitPointsComponent>());
        points->c = 6;
        points->f = 6;
        add(std::make_unique<components::NapoleonicDefenceComponent>());
        // The list needs its one entry before links[0] is written on the next line.
        add(std::make_unique<components::RangedWeaponComponent>())->links.resize(1);
        entities.getComponent<components::RangedWeaponComponent>(id)->links[0].weapon = weapons.get("musket");
        add(std::make_unique<components::CloseWeaponComponent>())->weapon = weapons.load("bayonet-melee");
        // The position component was added straight to the store, so PositionInfo has to be told
        // that its picture of the units is out of date.
        positions.markDirty();
        const ax::Vec2 s = mod().getPointsPerMapUnit();
        ax::Sprite* counter = frames.createSprite("infantry/stand/00.png");
        // Height lifts the counter on the screen: with z 2 and a height factor of 0.5 it is drawn
        // one map unit further up. Rounding puts the counter on whole points.
        counter->setPosition(std::nearbyint(hex->centre().x * s.x), std::nearbyint((hex->centre().y + hex->z() * mod().getHeightFactor()) * s.y));
        counter->setColor(side == 1 ? ax::Color3B(60, 90, 200) : ax::Color3B(200, 50, 50));
        map->addChild(counter);
    }
    void expectPicture(const char* name)
    {
        // The frame is read back only after two turns of the main loop, so whatever a test changed
        // must be in place before this call.
        view.director->mainLoop(0.016f);
        view.director->mainLoop(0.016f);
        const ax::Drawable& drawn = static_cast<ax::EAGLView*>(view.view->getEAGLView())->getDrawable();
        ax::testing::expectMatchesReferencePicture(drawn, std::string(VANDREL_TEST_SOURCE_DATA) + "gameui/" + name);
    }

    // Declared first, so it is built before everything that draws and destroyed after everything
    // that refers to its scene.
    RunningView view;
    // Filled before the constructor's body changes the search paths, so it keeps the paths as they
    // were before this fixture.
    std::vector<std::string> saved = ax::FileUtils::getInstance()->getGivenSearchPaths();
    art::Frames frames;
    vdl::test::WorldFixture worlds;
    std::unique_ptr<staticmodel::World> world;
    staticmodel::WeaponSpecManager weapons;
    state::EntityManager entities;
    logic::PositionInfo positions{entities, worlds.modFixture.mod};
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    // From here each service is built on those above it: rules needs entities and positions, and
    // services takes the combat and entity queries out of rules. Moving one up would hand over
    // members that are not built yet.
    logic::QueryServices rules{entities, positions, blueprints, worlds.modFixture.mod, events, nullptr};
    gameui::CombatServices services{worlds.modFixture.mod, entities, positions, rules.combat, rules.entityInfo};
    vdl::test::TempFolder settings;
    core::Config config;
    French french;
    FakeKeys keys;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    gameui::CameraHandler camera;
    gameui::ShootingModifierViewMaker maker;
    std::unique_ptr<combat::EraFactory> factory;
    gameui::CombatAnalysis::Controls controls{};
    // The scene owns both nodes; these are only ways to reach them.
    ax::Node* map = nullptr;
    ax::Node* overlay = nullptr;
    std::unique_ptr<gameui::CombatAnalysis> analysis;
};

TEST(PanelPictureTest, ARangedAnalysisOfTheSampleBattle)
{
    Battle b;
    ASSERT_NE(b.overlay, nullptr);
    // The order names the same musket object that unit 1's weapon link was given, since both come
    // from the fixture's weapon manager.
    ASSERT_TRUE(b.analysis->showOrder(
        std::make_shared<orders::RangedAttackOrder>(1, 1, 3, 0, b.weapons.get("musket"))));
    b.expectPicture("panels-ranged.png");
}

TEST(PanelPictureTest, AMeleeAnalysisOfTheSampleBattle)
{
    Battle b;
    ASSERT_NE(b.overlay, nullptr);
    ASSERT_TRUE(b.analysis->showOrder(std::make_shared<orders::MeleeOrder>(1, 4)));
    b.expectPicture("panels-close.png");
}

TEST(PanelPictureTest, MarkersOverThreeTargets)
{
    Battle b;
    // Twice the size, the attacker in the middle of the picture.
    const ax::Vec2 attacker = b.map->getChildren().front()->getPosition();
    b.map->setScale(2.0f);
    // A map point p lands on the screen at the layer's position plus 2p. With the attacker at x
    // 300 the layer goes to 512 - 600 = -88, and -88 + 600 gives 512, the middle.
    b.map->setPosition(512.0f - 2.0f * attacker.x, 384.0f - 2.0f * attacker.y);
    gameui::AttackOutcomeMarkers markers(b.services, *b.map, b.frames);
    markers.setWorld(b.world.get());
    const staticmodel::RangedWeaponSpec* musket = b.weapons.get("musket");
    // The first list holds the ranged attacks and the second the close ones. The charge's
    // destination is the hex unit 1 already stands on, because its target is on the next column.
    markers.update({{std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, musket), 3.0f, 0.4f, false},
                       {std::make_shared<orders::RangedAttackOrder>(1, 1, 3, 0, musket), 0.0f, 1.0f, false}},
        {{std::make_shared<orders::ChargeOrder>(1, 11 * b.world->cols() + 12, 11 * b.world->cols() + 13, 4), 6.0f, 2.5f, true}});
    b.expectPicture("panels-markers.png");
}

TEST(PanelPictureTest, TheEventLogWithDice)
{
    Battle b;
    ASSERT_NE(b.overlay, nullptr);
    const gameui::SpaceRangedAnalysis ranged{b.entities, b.rules.entityInfo, b.rules.combat, b.positions, b.mod()};
    const gameui::SpaceCloseAnalysis close{b.entities, b.rules.entityInfo};
    gameui::EventLogView log(b.config, ranged, close, b.services, b.events);
    // The log is tied to the overlay's controls and to the world before any text is added.
    log.bindControls(b.overlay, b.world.get());
    log.addText("Reinforcements reach\nthe crossroads");
    combat::EventReport volley;
    volley.addLine("French line fires at the 92nd");
    volley.addLine("Three shots, 4 or more hits");
    combat::DiceAnnotation shots(6);
    // The caller supplies each roll's label; against the line's \"4 or more\", 5 and 4 hit and 2
    // misses, which agrees with the 2 hit points lost below.
    shots.addRoll(5, "hit");
    shots.addRoll(2, "miss");
    shots.addRoll(4, "hit");
    // The dice belong to the line added last, so this has to come before the next addLine, or they
    // would stand beside the loss instead of the shots.
    volley.annotateLastLine(shots);
    volley.addLine("The 92nd loses 2 hit points");
    // The report is not handed to the log directly: the log was given the same event manager and
    // must exist before the event is fired.
    b.events.fireCombatEvent(volley);
    combat::EventReport morale;
    morale.addLine("The 92nd tests its morale");
    morale.addLine("Steady on 6 or less");
    morale.annotateLastLine(10, 1, 7, "pass");
    b.events.fireCombatEvent(morale);
    b.expectPicture("panels-event-log.png");
}

TEST(PanelPictureTest, StraightAndCurvedLossesMeters)
{
    Battle b;
    ASSERT_NE(b.overlay, nullptr);
    // Britain (0) lost 3 of 12 and breaks at half; France (1), the player, lost 6 of 10 and breaks
    // at 40 percent. The straight meters take their alliances' colours, as the sample mod asks.
    const auto side = [&](uint32_t id, int32_t start, int32_t lost, float limit) {
        // A side's record lives on the entity whose id is the side's number. Entity 1 therefore
        // carries the French side's record beside the components of unit 1.
        b.entities.addComponent(std::make_unique<components::SideComponent>(), id);
        auto* record = b.entities.getComponent<components::SideComponent>(id);
        record->alliance = id == 0 ? "Coalition" : "Empire";
        record->initialUnitCount = start;
        record->lossesCount = lost;
        record->lossesLimitLine = limit;
    };
    // Lost shares are 3/12 = 25 percent against a limit of 50, and 6/10 = 60 percent against a
    // limit of 40, so the picture has one side short of its limit and one past it.
    side(0, 12, 3, 0.5f);
    side(1, 10, 6, 0.4f);
    // Both collections are given a pointer to this object; being declared before them, it is
    // destroyed after them.
    FakeOrders french;
    french.sideIndex = 1;
    ax::ui::Layout* straightPanel = menuui::findChildLayout(b.overlay, "lossesMeters");
    ASSERT_NE(straightPanel, nullptr);
    // The constructor hid everything directly under the overlay's background, so the panel is
    // switched on before it is drawn.
    straightPanel->setVisible(true);
    gameui::LossesMeterCollection straight(*straightPanel, b.entities, b.events, b.frames, b.mod(), b.rules.entityInfo);
    straight.setPlayer(&french);

    // The curved meters: a quarter arc each, the player's on the left.
    const vdl::test::ModText arcs(sampleModWith(R"("lossesMeters": [{"radius": 50, "startAngle": 180, "endAngle": 90},
        {"radius": 50, "startAngle": 0, "endAngle": 90}], "lossesMetersUseAllianceColours": false,)"));
    const vdl::test::ModFixture arcMod(arcs.path());
    ax::ui::Layout* curvedPanel = ax::ui::Layout::create();
    curvedPanel->setName("lossesMetersCurved");
    curvedPanel->setContentSize({200.0f, 100.0f});
    curvedPanel->setPosition({412.0f, 560.0f});
    b.overlay->addChild(curvedPanel);
    // The same entities are read as for the straight meters, and only the mod differs, so both
    // styles show the same losses in one picture.
    gameui::LossesMeterCollection curved(*curvedPanel, b.entities, b.events, b.frames, arcMod.mod, b.rules.entityInfo);
    curved.setPlayer(&french);
    b.expectPicture("panels-losses.png");
}

} // namespace panel_picture_test
