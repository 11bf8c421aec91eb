// Forward declarations of what the window controllers' headers name from the engine and the game.
#pragma once

#include "components/Forward.h"
#include "core/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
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
namespace core {
class Game;
class PlayerManager;
class ResourceManager;
class Session;
} // namespace core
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
class TestCommands;
} // namespace scripting
namespace sound {
class MusicPlayer;
} // namespace sound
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
