// Forward declarations of what the battle HUD's headers name from the engine and the game.
#pragma once

#include <cstdint>

#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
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
namespace combat {
class CloseCombat;
class EraFactory;
struct EventReport;
class NapoleonicCombat;
class RangedCombat;
class TankCombat;
} // namespace combat
namespace core {
struct LaunchParameters;
class PlayerManager;
class PlayerRoster;
} // namespace core
namespace gameui {

// The battle screen holds a unit as an int32_t: spawned units' ids start at 2^31 and read negative
// there, so only this value means no unit.
inline constexpr int32_t kNoSelection = -1;

class ActionPointsView;
class BattleCommands;
class BattleQueries;
class BattleScope;
struct BoundHud;
class CameraHandler;
struct CombatServices;
class DeploymentView;
class EventLogView;
class FacingView;
class HelpUnitImages;
struct HexOrderChoices;
class HudParts;
class InGameUI;
struct InGameUIServices;
class InputHandler;
class MapCamera;
class MapInputPort;
class MapTaps;
class OrderPreview;
class PulseValue;
class SelectionDisplay;
class SelectionOffers;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
class StackManager;
class TurnFlow;
class UnitSelection;
} // namespace gameui
namespace menuui {
class WindowManager;
} // namespace menuui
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
namespace sound {
class SoundPlayer;
} // namespace sound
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
