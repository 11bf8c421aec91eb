// Forward declarations of what the battle HUD's headers name from the engine and the game.
#pragma once

#include "ui/Forward.h"

namespace art {
class FrameAnimation;
class FrameAnimationManager;
class Frames;
class HexOutlineOverlay;
} // namespace art
namespace ax {
class Camera;
class DrawNode;
class Event;
class EventListenerMouse;
class EventMouse;
class Label;
class Node;
class Sprite;
class SpriteFrame;
class Texture2D;
class Touch;
namespace backend {
class Program;
class ProgramState;
} // namespace backend
} // namespace ax
namespace components {
class RangedWeaponComponent;
class TurnCounterComponent;
} // namespace components
namespace core {
class Config;
class PlayerManager;
class PlayerRoster;
} // namespace core
namespace combat {
class CloseCombat;
class EraFactory;
struct EventReport;
class NapoleonicCombat;
class RangedCombat;
class TankCombat;
} // namespace combat
namespace gamerules {
class LimitedInformation;
} // namespace gamerules
namespace gameui {
class ActionPointsView;
class BattleCommands;
class BattleFrame;
class BattleScope;
struct BoundHud;
class CameraHandler;
struct CombatServices;
class DeploymentView;
class EventLogView;
class FacingView;
class HelpUnitImages;
class HudParts;
class InGameUI;
class InGameUIInput;
struct InGameUIServices;
class InputHandler;
class MapCamera;
class MapKeys;
class MapPreviewAnswers;
class MapTaps;
class MapWindows;
class OrderPreview;
class PulseValue;
class SelectionControl;
class SelectionDisplay;
class SelectionOffers;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
class StackManager;
class TurnFlow;
class UnitSelection;
} // namespace gameui
namespace logic {
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
struct WeaponRef;
} // namespace logic
namespace menuui {
class WindowManager;
} // namespace menuui
namespace net {
class LauncherHandler;
} // namespace net
namespace orders {
class OffMapEntities;
class Order;
class OrderRecorder;
struct PossibleOrder;
class PossibleOrders;
} // namespace orders
namespace replay {
class GameLog;
} // namespace replay
namespace scripting {
class CommandManager;
class EventManager;
class Timer;
} // namespace scripting
namespace sound {
class SoundPlayer;
} // namespace sound
namespace state {
class EntityManager;
} // namespace state
namespace staticmodel {
class BlueprintHelp;
class CampaignList;
class Hex;
class HexSideTerrain;
class MapGrid;
class Mod;
struct RangedWeaponSpec;
struct SideSpec;
class TroopList;
struct WeaponSpec;
class World;
} // namespace staticmodel
namespace staticview {
class WorldRepresentation;
} // namespace staticview
namespace systems {
class OffMapEntitySystem;
class PlanViewSystem;
class ReplaySystem;
} // namespace systems
namespace vdl {
namespace utils {
class PerformanceMonitor;
class ShaderManager;
} // namespace utils
} // namespace vdl
namespace wincontrollers {
class ObjectivesController;
class TooltipCollection;
class UnitInfoController;
} // namespace wincontrollers
