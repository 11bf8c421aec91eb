// The terrain view, the deployment list and the weapons panels drawn headless over the sample
// battle (Quatre Bras, the sample mod) from the sample "map-overlay" layout and the sample art,
// and compared with the pictures in the repository (tests/data/gameui/panels-*.png). With
// VANDREL_UPDATE_REFERENCE set the view is first written as the picture; look at it before
// committing it.
#include "2d/FontAtlasCache.h"
#include "2d/LayerColor.h"
#include "2d/SpriteFrameCache.h"
#include "game/gameui/input/InputFakes.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "engine/renderer/ReferencePicture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gamerules/LimitedInformation.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/panels/TerrainView.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "menuui/UILookup.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentationBuilder.h"
#include "studio/SceneLoader.h"
#include "support/TempFolder.h"
#include "ui/Layout.h"
#include "ui/ListView.h"

#include <gtest/gtest.h>

namespace info_panel_picture_test {

// Local player 1 is the same number the tests give their units as side, the turn counter as
// phasing side and enterDeployment as its argument.
struct French final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return 1; }
};

// Quatre Bras with the sample "map-overlay" window over a plain ground, only the asked panels shown.
struct Overlay {
    // The body runs in dependency order: search paths first, because the sheets, the world file
    // and the layout are all looked up through them, then the world, then the scene.
    Overlay()
        : view(1024.0f, 768.0f)
        , frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f)
        , config(settings.path())
    {
        // Search paths are tried in order, so the sample art in front wins over a file of the same
        // name elsewhere, while the fonts' parent folder at the end is only a last resort.
        std::vector<std::string> paths = saved;
        paths.insert(paths.begin(), std::string(VANDREL_SAMPLE_ART) + "sd/");
        paths.push_back(std::string(VANDREL_FONTS_DIR) + "../");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : {"core-ingame-5551-green", "static-items", "combat-panels", "help2-unit-images/help2-unit-images"})
            ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
        world = worlds.build(ax::FileUtils::getInstance()->getStringFromFile(
                                 "data/data-packs/core/scenarios/standard/quatre-bras/world.json"),
            "world.json");
        // The position lookup was constructed from the entity manager, so the link back can only
        // be made here, once both exist.
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
        rules.scenarioLoaded(*world);

        ax::LayerColor* ground = ax::LayerColor::create();
        ground->initWithColor(ax::Color4B(70, 110, 60, 255), 1024.0f, 768.0f);
        view.scene->addChild(ground, -1);
        ax::SceneLoader::getInstance()->registerReaders();
        root = ax::SceneLoader::getInstance()->createNode(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/map-overlay.lyb");
        // A fatal gtest assertion cannot be used in a constructor. A layout that fails to load
        // leaves root null instead, and each test asserts on root before using it.
        if (root == nullptr)
            return;
        view.scene->addChild(root, 1);
        // With the background's own fill off, the green ground at z-order -1 shows through. Every
        // child panel starts hidden, so a picture holds just the panels that its test's view turns
        // on.
        if (ax::Node* background = root->getChildByName("background")) {
            static_cast<ax::ui::Layout*>(background)->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::NONE);
            for (ax::Node* child : background->getChildren())
                child->setVisible(false);
        }
    }
    // The frame cache, the search paths and the font atlases are shared by the whole process, so
    // they are reset here to keep one test's art out of the next. This body runs before the
    // members are destroyed, so the running view still exists.
    ~Overlay()
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::FileUtils::getInstance()->setSearchPaths(saved);
        ax::FontAtlasCache::purgeCachedData();
    }
    const staticmodel::Mod& mod() const { return worlds.modFixture.mod; }
    // The main loop has to run before the drawable holds the scene, so everything that should
    // appear in the picture must be set before this call.
    void expectPicture(const char* name)
    {
        view.director->mainLoop(0.016f);
        view.director->mainLoop(0.016f);
        const ax::Drawable& drawn = static_cast<ax::EAGLView*>(view.view->getEAGLView())->getDrawable();
        ax::testing::expectMatchesReferencePicture(drawn, std::string(VANDREL_TEST_SOURCE_DATA) + "gameui/" + name);
    }
    // Returns the entity's existing component if there is one, so asking twice for the same id
    // edits one component instead of adding a second. The entity manager owns it; the reference is
    // just for filling it in.
    template <typename C>
    C& add(uint32_t id)
    {
        if (entities.getComponent<C>(id) == nullptr)
            entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }

    gameui_test::RunningView view;
    // Initialised before the constructor body runs, so it holds the paths as they were before the
    // sample folders were added.
    std::vector<std::string> saved = ax::FileUtils::getInstance()->getGivenSearchPaths();
    art::Frames frames;
    vdl::test::WorldFixture worlds;
    std::unique_ptr<staticmodel::World> world;
    staticmodel::WeaponSpecManager weapons;
    // The members from here to the rules are built from one another by reference, so their
    // declaration order matters: entities before positions, and both before the query services.
    state::EntityManager entities;
    logic::PositionInfo positions{entities, worlds.modFixture.mod};
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    logic::QueryServices rules{entities, positions, blueprints, worlds.modFixture.mod, events, nullptr};
    // Must stay declared above config, which is constructed from this folder's path.
    vdl::test::TempFolder settings;
    core::Config config;
    French french;
    // Not retained: the scene holds the node as its child, and it stays null when the layout
    // cannot be loaded.
    ax::Node* root = nullptr;
};

TEST(InfoPanelPictureTest, TheTerrainViewOfFieldsOnARoad)
{
    Overlay o;
    ASSERT_NE(o.root, nullptr);
    art::ArtInfo info;
    info.addSheet("core-ingame-5551-green.plist");
    info.addSheet("static-items.plist");
    art::FrameAnimationManager animations{info};
    ax::Node* terrain = ax::Node::create();
    ax::Node* units = ax::Node::create();
    // Created nodes are autoreleased and these two get no parent here, so without the retain they
    // could be freed when the main loop empties its pool, while the representation still refers to
    // them.
    terrain->retain();
    units->retain();
    auto representation = staticview::WorldRepresentationBuilder(o.mod(), *terrain, *units, o.frames, info, animations,
        false, o.config)
                              .build(*o.world, "quatre-bras");
    // Fields crossed by a road, a fence on one side.
    const uint32_t chosen = 286;
    // Ties the hex number to the sample scenario: if its map changes so that hex 286 no longer has
    // fields, the test stops here rather than with an unexplained picture difference.
    ASSERT_EQ(o.world->hexAt(286)->secondaryType(), staticmodel::SecondaryHexTerrainType::Fields);
    staticmodel::BlueprintHelp help;
    gameui::TerrainView view(false, o.config, false, o.mod(), help, o.frames);
    view.bind(*o.world, *representation, o.root, o.entities, o.positions);
    view.update(chosen);
    o.expectPicture("panels-terrain.png");
    // Taken down in reverse order of use: the view lets go of the representation, the
    // representation goes next, and the two nodes it was built on are released last.
    view.unbind();
    representation.reset();
    terrain->release();
    units->release();
}

TEST(InfoPanelPictureTest, TheDeploymentListBeforeTheBattle)
{
    Overlay o;
    ASSERT_NE(o.root, nullptr);
    // Entity 100 carries the turn counter, well clear of the unit ids 1 to 6.
    auto& turn = o.add<components::TurnCounterComponent>(100);
    turn.stage = components::TurnCounterStage::Pregame;
    turn.phasingSide = 1;
    // The entity manager is handed raw pointers to these blueprints. Holding each by unique_ptr
    // keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<components::Blueprint>> blueprints;
    // A negative hex means the unit is not yet placed and gets no position component. Unit 1 with
    // hex -1 has none, while unit 3 with hex 300 stands at that hex's centre and height.
    const auto unit = [&](uint32_t id, const char* blueprint, const char* name, int32_t hex, uint32_t cost) {
        o.add<components::AllegianceComponent>(id).side = 1;
        blueprints.push_back(std::make_unique<components::Blueprint>(blueprint, true));
        o.entities.setBlueprint(id, blueprints.back().get());
        o.add<components::SelectableComponent>(id).name = name;
        o.add<components::DeploymentComponent>(id).cost = cost;
        if (hex >= 0) {
            const staticmodel::Hex* cell = o.world->hexAt(hex);
            o.add<components::PositionComponent>(id).position = ax::Vec3(cell->centre().x, cell->centre().y, cell->z());
        }
    };
    // Units 1 and 2 differ only in id, and unit 3 is the same kind but already on the map, so the
    // list has to cope with duplicates and with placed and unplaced units of one blueprint.
    unit(1, "fr-line-infantry", "Ligne", -1, 2);
    unit(2, "fr-line-infantry", "Ligne", -1, 2);
    unit(3, "fr-line-infantry", "Ligne", 300, 2);
    unit(4, "fr-cuirassiers", "Cuirassiers", -1, 3);
    unit(5, "fr-foot-artillery", "Artillerie a pied", -1, 4);
    unit(6, "fr-general", "General", 301, 1);
    // The position components were added straight to the entity manager, so the lookup is marked
    // stale before the view is built on it.
    o.positions.markDirty();
    gameui::DeploymentView view(o.entities, o.events, o.positions, o.mod().getDeploymentPreviewTexture(), o.french);
    view.bind(menuui::findChildListView(o.root, "deploymentList"), o.root);
    view.enterDeployment(1);
    // A panel that stayed hidden fails here with a clear cause instead of as a picture mismatch.
    ASSERT_TRUE(view.isPanelVisible());
    o.expectPicture("panels-deployment.png");
}

TEST(InfoPanelPictureTest, TheWeaponsPanelsOfABattery)
{
    Overlay o;
    ASSERT_NE(o.root, nullptr);
    auto& holder = o.add<components::RangedWeaponComponent>(10);
    // One link is appended per name, so the links follow the order of this list, from musket to
    // rifle.
    for (const char* name : {"musket", "cannon-6pdr", "howitzer", "rifle"}) {
        holder.links.emplace_back();
        holder.links.back().weapon = o.weapons.get(name);
    }
    // Side 1 equals the local player of the roster given to LimitedInformation, so the battery
    // belongs to the player who is looking.
    o.add<components::AllegianceComponent>(10).side = 1;
    o.add<components::CloseWeaponComponent>(10).weapon = o.weapons.load("sabre-melee");
    gamerules::LimitedInformation limited(o.entities, o.events, o.french, o.mod());
    // The mini view is created first because the full view takes a reference to it; being declared
    // first, it is also destroyed last.
    gameui::MiniWeaponsView mini(o.root, o.rules.combat, o.mod().getRdns(), limited);
    gameui::FullWeaponsView full(o.root, o.rules.combat, o.entities, mini, o.mod().getRdns(), limited);
    ASSERT_TRUE(mini.isValid());
    ASSERT_TRUE(full.isValid());
    full.update(10);
    full.setVisible(true);
    full.setPositionY(80.0f);
    o.expectPicture("panels-weapons.png");
}

} // namespace info_panel_picture_test
