// Forward declarations of what the studio readers' and armatures' headers name from each other and
// the engine.
#pragma once

#include "2d/Forward.h"
#include "ui/Forward.h"

namespace ax {
class ActionInterval;
class CameraBackgroundSkyBoxBrush;
class Component;
class Mat4;
class Node;
class Sequence;
class Spawn;
} // namespace ax
namespace studio {
class AnimationData;
class Armature;
class ArmatureAnimation;
class ArmatureData;
class BaseData;
class Bone;
class BoneData;
class ColliderDetector;
class ComAudio;
class ContourData;
class DecorativeDisplay;
class DisplayData;
class DisplayManager;
class FrameData;
struct LegacyBinaryNode;
class MovementBoneData;
class MovementData;
class NodeReaderProtocol;
class Skin;
class TextureData;
class Tween;
class WidgetReaderProtocol;
namespace timeline {
class ActionTimeline;
class ActionTimelineData;
class Frame;
class SkeletonNode;
class Timeline;
} // namespace timeline
} // namespace studio
