// Forward declarations of what the window controllers' headers name from the engine and the game.
#pragma once

#include "ui/Forward.h"

namespace armies {
class ArmyBuilderScenarioList;
class ArmySession;
class ArmySpec;
class ArmySpecChoice;
class ArmySpecList;
class FixedArmies;
class FixedArmy;
} // namespace armies
namespace art {
class FrameAnimationManager;
class Frames;
} // namespace art
namespace ax {
class Node;
class Object;
class Sprite;
namespace backend {
class ProgramState;
} // namespace backend
} // namespace ax
namespace components {
class Blueprint;
class BlueprintManager;
class MobilityComponent;
} // namespace components
namespace core {
class Config;
class Game;
class PlayerManager;
class ResourceManager;
class Session;
} // namespace core
namespace logic {
class CombatInfo;
class EntityInfo;
class HelpImageSource;
} // namespace logic
namespace menuui {
class AnimatedSprite;
class KeyHandler;
class KeyMap;
class SelectionList;
class WindowManager;
} // namespace menuui
namespace net {
class Challenge;
class Client;
class LauncherHandler;
class NetSession;
class PlayerContent;
class PlayerList;
} // namespace net
namespace replay {
class GameLog;
} // namespace replay
namespace scores {
class AchievementManager;
class BattleReport;
class LocalPlayerSource;
} // namespace scores
namespace scripting {
class CommandManager;
class ScriptMethodFactory;
class TestCommands;
class Timer;
} // namespace scripting
namespace sound {
class MusicPlayer;
} // namespace sound
namespace state {
class EntityManager;
} // namespace state
namespace staticmodel {
class BlueprintHelp;
class Campaign;
class CampaignList;
struct CampaignScenario;
class Mod;
struct PackScenario;
class ScenarioDetails;
class ScenarioPack;
class ScenarioPackList;
struct SideSpec;
class SideSpecList;
class WeaponSpecManager;
} // namespace staticmodel
namespace systems {
class ReplaySystem;
} // namespace systems
namespace vdl {
namespace utils {
class KeyDescriptions;
class LogHistory;
class PasswordStore;
class ShaderManager;
} // namespace utils
} // namespace vdl
namespace wrappers {
class WHttpClient;
class WHttpRequest;
class WHttpResponse;
} // namespace wrappers
