// Forward declarations of what the battle HUD's headers name from the engine and the game.
#pragma once

namespace ax {
class Camera;
class Event;
class EventListenerMouse;
class EventMouse;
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
namespace art {
class FrameAnimation;
class FrameAnimationManager;
class Frames;
} // namespace art
namespace core {
class Config;
class PlayerRoster;
} // namespace core
namespace logic {
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace orders {
class OffMapEntities;
class PossibleOrders;
struct PossibleOrder;
} // namespace orders
namespace scripting {
class CommandManager;
}
namespace staticmodel {
class Hex;
class MapGrid;
class Mod;
class World;
} // namespace staticmodel
namespace state {
class EntityManager;
}
namespace vdl::utils {
class PerformanceMonitor;
class ShaderManager;
} // namespace vdl::utils

namespace gameui {
class BattleFrame;
class CameraHandler;
class InGameUIInput;
class InputHandler;
class MapKeys;
class MapWindows;
class PulseValue;
} // namespace gameui
