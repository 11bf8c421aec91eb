// Forward declarations of what the menu screens' headers name from the engine and the game.
#pragma once

#include "core/Forward.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"
#include "ui/Forward.h"

namespace art {
class FrameAnimation;
class FrameAnimationManager;
class Frames;
} // namespace art
namespace ax {
class DrawNode;
class EventDispatcher;
class EventListener;
class Label;
class Layer;
class Node;
class Scene;
class Sprite;
namespace backend {
class ProgramState;
} // namespace backend
} // namespace ax
namespace core {
class Game;
class SpeedController;
} // namespace core
namespace menuui {
class KeyMap;
class WindowManager;
} // namespace menuui
namespace replay {
class GameLog;
} // namespace replay
namespace sound {
class SoundManager;
} // namespace sound
namespace vdl {
namespace utils {
class KeyDescriptions;
class LogHistory;
class ShaderManager;
} // namespace utils
} // namespace vdl
