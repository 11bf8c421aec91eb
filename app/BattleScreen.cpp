/*
 * Builds the parts of the battle view, joins them to the game and then relays calls between them.
 * The constructor makes each part after those it is handed, bundles them for the in-game UI and
 * makes the input handler last, with the screen itself as its port. Links then lend finished parts
 * to the camera handler and the game. The input handler's calls come back to the overrides, which
 * pass them on. The order of making matches the member order in the class, so destruction undoes
 * it.
 */
#include "BattleScreen.h"

#include "base/Camera.h"
#include "base/Scene.h"
#include "gameui/hud/ActionPointsView.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/panels/HelpUnitImages.h"
#include "gameui/InGameUI.h"
#include "gameui/input/InputHandler.h"
#include "gameui/input/PerformanceMonitor.h"
#include "gameui/input/StackManager.h"
#include "gameui/selection/MapTaps.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "core/session/Game.h"
#include "core/LaunchParameters.h"
#include "sound/SoundManager.h"

namespace {

// The map layers (1 to 13) the battle screen's own layers 1 to 6 draw in: ground overlays, the
// two arrow layers, the outcome markers above the units, the fog on the ground, and the rings.
constexpr int kScreenLayers[6] = {3, 4, 5, 12, 2, 13};
// Where the facing arrow and its sprite buttons go.
constexpr int kFacingArrowLayer = 11;
// Layer 13 is also the last entry of kScreenLayers, so the buttons share it with the rings.
constexpr int kFacingButtonLayer = 13;

} // namespace

BattleScreen::BattleScreen(core::Game& game, menuui::WindowManager& windows, menuui::KeyHandler& keys,
    vdl::utils::ShaderManager& shaders)
    : m_game(game), m_windows(windows), m_keys(keys)
{
    core::MapPresentation& map = game.presentation();
    // The map draws through a camera of its own, below the windows' default camera.
    m_mapCamera = ax::RefPtr<ax::Camera>(ax::Camera::create());
    // A camera draws only nodes whose camera mask contains its flag, so a node meant for the map
    // has to carry USER1.
    m_mapCamera->setCameraFlag(ax::CameraFlag::USER1);
    m_mapCamera->setDepth(-1);
    // The input handler makes its position the middle of the view.
    if (ax::Scene* scene = map.scene())
        scene->addChild(m_mapCamera.get());
    m_monitor = std::make_unique<vdl::utils::PerformanceMonitor>(game.config());
    m_combat = std::make_unique<gameui::CombatServices>(gameui::CombatServices{game.mod(), game.entities(),
        game.positions(), game.combat(), game.entityInfo(), &game.turnRecords(), &game.treeQueries()});
    // The pan action's number goes to the key handler unchanged, so the values of PanAction have
    // to agree with the key handler's action numbers.
    m_camera = std::make_unique<gameui::CameraHandler>(game.mod(), game.entities(), game.players(),
        [&keys](gameui::PanAction action) { return keys.isActionHeld(static_cast<int32_t>(action)); }, game.commands());
    m_facing = std::make_unique<gameui::FacingView>(game.entities(), map.mapFrames(), map.layer(kFacingArrowLayer),
        map.layer(kFacingButtonLayer), game.mod(), game.commands(), game.combat());
    m_stacks = std::make_unique<gameui::StackManager>(game.entities(), game.positions());
    m_actionPoints = std::make_unique<gameui::ActionPointsView>(game.entities(), game.mod());
    m_rangedAnalysis = std::make_unique<gameui::SpaceRangedAnalysis>(game.entities(), game.entityInfo(), game.combat(),
        game.positions(), game.mod());
    m_closeAnalysis = std::make_unique<gameui::SpaceCloseAnalysis>(game.entities(), game.entityInfo());
    m_eventLog = std::make_unique<gameui::EventLogView>(game.config(), *m_rangedAnalysis, *m_closeAnalysis, *m_combat,
        game.events());
    m_deployment = std::make_unique<gameui::DeploymentView>(game.entities(), game.events(), game.positions(),
        game.mod().getDeploymentPreviewTexture(), game.players());
    m_helpImages = std::make_unique<gameui::HelpUnitImages>();

    // Index i is the screen's layer i + 1: its layer 4 (i = 3) is map layer 12, its layer 5 is map
    // layer 2.
    std::array<ax::Node*, 6> layers{};
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i] = &map.layer(kScreenLayers[i]);
    // Designated initializers have to follow the order in which InGameUIServices declares its
    // fields, so a new field goes in at its declared place.
    const gameui::InGameUIServices services{
        .mod = game.mod(),
        .entities = game.entities(),
        .layers = layers,
        .shaders = shaders,
        .commands = game.commands(),
        .events = game.events(),
        .players = game.players(),
        .windows = windows,
        .camera = *m_camera,
        .combat = *m_combat,
        .moves = game.moves(),
        .mapFrames = map.mapFrames(),
        .hudFrames = map.interfaceFrames(),
        .config = game.config(),
        .timer = game.timer(),
        .facing = *m_facing,
        .replay = game.replaySystem(),
        .animations = map.animations(),
        .actionPoints = *m_actionPoints,
        .stacks = *m_stacks,
        .launch = core::launchParameters(),
        .offMap = game.offMap(),
        .plan = game.plan(),
        .log = game.log(),
        .eventLog = *m_eventLog,
        .rangedAnalysis = *m_rangedAnalysis,
        .closeAnalysis = *m_closeAnalysis,
        .deployment = *m_deployment,
        .helpImages = *m_helpImages,
        .blueprintHelp = game.blueprintHelp(),
        .limitedInformation = game.limitedInformation(),
        .worldRepresentation = [&map] { return map.worldRepresentation(); },
        .sounds = game.soundManager(),
    };
    m_inGameUI = std::make_unique<gameui::InGameUI>(services);
    // The overrides that answer this handler dereference m_inGameUI without a check, so the
    // in-game UI has to exist before the handler does.
    m_input = std::make_unique<gameui::InputHandler>(map.mapRoot(), *this, *m_camera, *m_mapCamera, map.mapRoot(),
        game.config(), game.mod(), false, *m_monitor);
    // The input handler takes the camera handler by reference, so the pointer the other way can
    // only be set once both exist.
    m_inputLink.emplace([this](gameui::InputHandler* input) { m_camera->setInputHandler(input); }, *m_input);
    m_actionPointsLink.emplace([&game](gameui::ActionPointsView* view) { game.setActionPointsDisplay(view); },
        *m_actionPoints);
    m_replayLink.emplace([&game](gameui::InGameUI* ui) { game.setReplayPresenter(ui); }, *m_inGameUI);
    m_replayStatusLink.emplace([&game](systems::ReplayStatus* status) { game.setReplayStatus(status); },
        m_inGameUI->replayStatus());
    // The screen's event log shows the battle's orders and rule notes, and its lines go with the
    // battle's saved games.
    m_eventLogLink.emplace([&game, kept = m_eventLog.get()](gameui::EventLogView* log) {
        // The view fills both parameters, so a null call clears both together. In that call `log`
        // no longer names the view, so its section is removed through `kept`, which is still valid
        // because the links are destroyed before the view.
        game.setEventLog(log, log);
        if (log != nullptr)
            game.session().addSavedSection(*log);
        else
            game.session().removeSavedSection(*kept);
    }, *m_eventLog);
}

// The body runs before any member is destroyed, so the camera leaves the scene while the input
// handler still exists; the RefPtr keeps it alive meanwhile. The parent is null if the map had no
// scene at construction.
BattleScreen::~BattleScreen()
{
    // The parts go in the reverse of their making, each link before what it joins; the map's camera
    // leaves the scene now and is released last.
    if (m_mapCamera->getParent() != nullptr)
        m_mapCamera->removeFromParent();
}

void BattleScreen::update(float dt) { m_inGameUI->update(dt); }

void BattleScreen::mouseHover(ax::Vec2 layerPoint) { m_inGameUI->mouseHover(layerPoint); }

void BattleScreen::mapTouched(ax::Vec2 layerPoint, gameui::TouchMotion motion, gameui::TouchSource source, float held)
{
    m_inGameUI->taps().mapTouched(layerPoint, motion, source, held);
}

bool BattleScreen::isKeyDown(ax::EventKeyboard::KeyCode key) const { return m_keys.isKeyHeld(static_cast<int32_t>(key)); }

void BattleScreen::gesture(ax::Vec2 point, float scale) { m_windows.gesture(point, scale); }

void BattleScreen::mouseMoved(ax::Vec2 point) { m_windows.mouseMoved(point); }

bool BattleScreen::mouseScrolled(ax::Vec2 point, ax::Vec2 delta) { return m_windows.mouseScrolled(point, delta); }

// The enum travels as a bare number, so renumbering the session's load states changes what the
// input handler sees.
int32_t BattleScreen::loadState() const { return static_cast<int32_t>(m_game.session().loadState()); }

// Elapsed time and the active flag are dropped: each call runs one game frame whatever they say.
void BattleScreen::stepSimulation(float, bool) { m_game.frame(); }

void BattleScreen::zoomChanged() { m_game.symbols().zoomChanged(); }
