// The plain data of skeletal armatures, as the armature data files describe it and the armature
// runtime reads it:
//
//   BaseData            a transform and colour (a bone's rest pose, a key frame, a skin)
//   DisplayData         one display choice of a bone, and its sprite, armature and particle kinds
//   BoneData            one bone: rest pose, parent and displays
//   ArmatureData        the bones of one armature, by name
//   FrameData           one key frame of one bone in one movement
//   MovementBoneData    the key frames of one bone in one movement
//   MovementData        one movement (a named clip), its bones by name
//   AnimationData       the movements of one armature
//   ContourData         one collision contour
//   TextureData         the sheet entry of one display image: pivot and contours
//
// Every class is reference counted; a container retains what it stores and releases it when the
// entry is replaced or removed, or when the container goes. Angles are radians. Maps keep the
// order in which entries were added, which is the order of the data file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color4B.h"
#include "base/Object.h"
#include "base/RefVector.h"
#include "base/Vec2.h"
#include "renderer/BlendFunc.h"
#include "studio/NamedRefMap.h"

namespace studio {

// ---------------------------------------------------------------------------------------------
// BaseData
// ---------------------------------------------------------------------------------------------

class BaseData : public ax::Object {
public:
    static BaseData* create();
    BaseData() = default;
    ~BaseData() override = default;

    // All thirteen transform and colour fields of `other`.
    virtual void copy(const BaseData* other);
    // Turns this object into the difference to − from that a tween adds to `from`. With `limit`
    // each skew difference is brought once into [−π, π]; `to`'s tween rotation adds whole turns.
    virtual void subtract(const BaseData* from, const BaseData* to, bool limit);
    // The four channels from the colour (`hasColor` is left as it is).
    virtual void setColor(const ax::Color4B& color);
    // The low eight bits of each channel.
    virtual ax::Color4B getColor() const;

    float x = 0.0f;
    float y = 0.0f;
    int32_t zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Whole extra turns added when tweening towards this data.
    float tweenRotate = 0.0f;
    bool hasColor = false;
    // Plain integers: a difference made by subtract may be negative or above 255.
    int32_t a = 255;
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
};

// ---------------------------------------------------------------------------------------------
// Displays
// ---------------------------------------------------------------------------------------------

// What a bone shows. A data file may give another number, which is kept as it is read.
enum class DisplayType : int32_t {
    Sprite = 0,
    Armature = 1,
    Particle = 2,
    Unset = 3,
};

class DisplayData : public ax::Object {
public:
    static DisplayData* create();
    DisplayData() = default;
    ~DisplayData() override = default;

    // The name (unless `other` is this object) and the type.
    virtual void copy(const DisplayData* other);

    DisplayType displayType = DisplayType::Unset;
    // The image of a sprite display, the armature of an armature display, the particle file of a
    // particle display.
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();
    SpriteDisplayData() { displayType = DisplayType::Sprite; }

    // DisplayData's copy, and the skin transform when `other` is a sprite display too.
    void copy(const DisplayData* other) override;

    // The skin's own transform.
    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();
    ArmatureDisplayData() { displayType = DisplayType::Armature; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();
    ParticleDisplayData() { displayType = DisplayType::Particle; }
};

// ---------------------------------------------------------------------------------------------
// Bones and armatures
// ---------------------------------------------------------------------------------------------

class BoneData : public BaseData {
public:
    static BoneData* create();
    virtual bool init() { return true; }

    // Appends the display, retaining it; key frames choose displays by index into this list.
    void addDisplayData(DisplayData* display) { displays.pushBack(display); }
    // The display at `index`, or null outside the list.
    DisplayData* getDisplayData(int32_t index) const;

    std::string name;
    // Empty for a top bone.
    std::string parentName;
    ax::RefVector<DisplayData*> displays;
};

class ArmatureData : public ax::Object {
public:
    static ArmatureData* create();
    bool init() { return true; }

    // Stores the bone under its name, replacing (and releasing) a bone of the same name.
    void addBoneData(BoneData* bone);
    // The bone of that name, or null.
    BoneData* getBoneData(std::string_view boneName) const { return bones.find(boneName); }

    std::string name;
    // In the order the data file lists them.
    NamedRefMap<BoneData> bones;
    // The version of the data format the armature was written with.
    float version = 0.1f;
};

// ---------------------------------------------------------------------------------------------
// Movements
// ---------------------------------------------------------------------------------------------

class FrameData : public BaseData {
public:
    static FrameData* create();

    // BaseData's copy; from another FrameData also its duration, easing (with a copy of its
    // parameters), display index, blend function and tween flag. The frame index and the four
    // texts stay.
    void copy(const BaseData* other) override;

    // First frame of this key frame within the movement.
    int32_t frameIndex = 0;
    // Length in frames.
    int32_t duration = 1;
    // Easing type number used when tweening to the next key frame; 0 is linear.
    int32_t tweenEasing = 0;
    // Always the size of `easingParams`.
    int32_t easingParamCount = 0;
    std::vector<float> easingParams;
    // Whether the bone tweens from this key frame to the next.
    bool tweenFrame = true;
    // Index into the bone's displays of the display shown from this frame; checked where used.
    int32_t displayIndex = 0;
    ax::BlendFunc blendFunc;
    // The frame event raised at this frame.
    std::string event;
    // The movement a nested armature display plays from this frame.
    std::string movement;
    std::string sound;
    std::string soundEffect;
};

class MovementBoneData : public ax::Object {
public:
    static MovementBoneData* create();
    virtual bool init() { return true; }

    // Appends the frame, retaining it.
    void addFrameData(FrameData* frame) { frames.pushBack(frame); }
    // The frame at `index`, or null outside the list.
    FrameData* getFrameData(int32_t index) const;

    // Start delay of this bone's track.
    float delay = 0.0f;
    // Time scale of this bone's track.
    float scale = 1.0f;
    // Total frames.
    float duration = 0.0f;
    // The bone's name.
    std::string name;
    // In frame order.
    ax::RefVector<FrameData*> frames;
};

class MovementData : public ax::Object {
public:
    static MovementData* create();

    // Stores the movement bone under its name, replacing (and releasing) one of the same name.
    void addMovementBoneData(MovementBoneData* bone);
    // The movement bone of that name, or null.
    MovementBoneData* getMovementBoneData(std::string_view boneName) const { return movementBones.find(boneName); }

    std::string name;
    // Frames.
    int32_t duration = 0;
    // Speed scale.
    float scale = 1.0f;
    // Transition length in frames.
    int32_t durationTo = 0;
    // Tween length in frames.
    int32_t durationTween = 0;
    bool loop = true;
    int32_t tweenEasing = 0;
    // In the order the data file lists them.
    NamedRefMap<MovementBoneData> movementBones;
};

class AnimationData : public ax::Object {
public:
    static AnimationData* create();

    // Stores the movement under its name, replacing (and releasing) one of the same name, and
    // appends the name to `movementNames` (again, when it was there already).
    void addMovement(MovementData* movement);
    // The movement of that name, or null.
    MovementData* getMovement(std::string_view movementName) const { return movements.find(movementName); }
    size_t getMovementCount() const { return movements.size(); }

    // The armature's name.
    std::string name;
    NamedRefMap<MovementData> movements;
    // In the order movements were added; movements are played by index into it.
    std::vector<std::string> movementNames;
};

// ---------------------------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------------------------

class ContourData : public ax::Object {
public:
    static ContourData* create();
    virtual bool init() { return true; }
    virtual void addVertex(const ax::Vec2& vertex) { vertices.push_back(vertex); }

    std::vector<ax::Vec2> vertices;
};

class TextureData : public ax::Object {
public:
    static TextureData* create();
    virtual bool init() { return true; }

    // Appends the contour, retaining it.
    void addContourData(ContourData* contour) { contours.pushBack(contour); }
    // The contour at `index`, or null outside the list.
    ContourData* getContourData(int32_t index) const;

    float height = 0.0f;
    float width = 0.0f;
    // Fractions of the width and height.
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    // The image name.
    std::string name;
    ax::RefVector<ContourData*> contours;
};

}  // namespace studio
