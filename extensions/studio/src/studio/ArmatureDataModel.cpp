/*
 * Creates, copies and subtracts the records of skeletal animation and files them in their
 * containers. Every create function hands out an autoreleased object, so a record lasts only if a
 * container or a caller retains it. Copying runs down the class chain: a derived copy first lets
 * its base take the shared fields, then takes its own if the source turns out to be of the same
 * type. Subtracting leaves a difference rather than a drawable state, so colour channels may be
 * negative until getColor cuts them to bytes.
 */
#include "studio/ArmatureDataModel.h"

#include <algorithm>
#include <numbers>

namespace studio {

namespace armature_data_model {

// The reference that comes with new is passed to the autorelease pool, so the caller owns nothing
// and must retain the object, or add it to a container, to keep it. Only the default constructor
// runs; init is not called for the classes that have one.
template <class T>
T* autoreleased() {
    T* object = new T();
    object->autorelease();
    return object;
}

// 2π as the single-precision constant the limit step subtracts.
constexpr float kTurn = 6.2831855f;

// The element at a signed index, or null outside the vector.
template <class T>
T* elementAt(const ax::RefVector<T*>& vector, int32_t index) {
    // With three elements, indexes 0 to 2 give an element, while −1 and 3 give null. Indexes read
    // from data can therefore be passed in unchecked, as long as the result is tested.
    return index >= 0 && static_cast<size_t>(index) < vector.size() ? vector.at(static_cast<size_t>(index)) : nullptr;
}

}  // namespace armature_data_model

using namespace armature_data_model;

BaseData* BaseData::create() { return autoreleased<BaseData>(); }
DisplayData* DisplayData::create() { return autoreleased<DisplayData>(); }
SpriteDisplayData* SpriteDisplayData::create() { return autoreleased<SpriteDisplayData>(); }
ArmatureDisplayData* ArmatureDisplayData::create() { return autoreleased<ArmatureDisplayData>(); }
ParticleDisplayData* ParticleDisplayData::create() { return autoreleased<ParticleDisplayData>(); }
BoneData* BoneData::create() { return autoreleased<BoneData>(); }
ArmatureData* ArmatureData::create() { return autoreleased<ArmatureData>(); }
FrameData* FrameData::create() { return autoreleased<FrameData>(); }
MovementBoneData* MovementBoneData::create() { return autoreleased<MovementBoneData>(); }
MovementData* MovementData::create() { return autoreleased<MovementData>(); }
AnimationData* AnimationData::create() { return autoreleased<AnimationData>(); }
ContourData* ContourData::create() { return autoreleased<ContourData>(); }
TextureData* TextureData::create() { return autoreleased<TextureData>(); }

// --- BaseData -----------------------------------------------------------------------------------

void BaseData::copy(const BaseData* other) {
    if (other == nullptr || other == this) {
        return;
    }
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenRotate = other->tweenRotate;
    hasColor = other->hasColor;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

// Only position, scale, skew and colour become differences; zOrder and tweenRotate of this object
// keep their old values. With a null operand the whole object stays as it was.
void BaseData::subtract(const BaseData* from, const BaseData* to, bool limit) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    // One coloured operand is enough; the other then counts with its channel values, 255 by
    // default. Fading from an uncoloured frame to one with a = 0 thus gives a = −255. This
    // object's own flag counts too, so once set it stays set through later subtractions.
    if (hasColor || from->hasColor || to->hasColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        hasColor = true;
    } else {
        a = r = g = b = 0;
        hasColor = false;
    }
    // Makes the tween take the short way round: from 3.0 to −3.0 the difference −6.0 becomes about
    // 0.283. One turn at most is corrected in each direction, which is enough for differences up
    // to 3π in size.
    if (limit) {
        for (float* skew : {&skewX, &skewY}) {
            if (double(*skew) > std::numbers::pi) {
                *skew -= kTurn;
            }
            // A separate test, not an else: single-precision π is slightly above the double value,
            // so the step above turns it into −π, just below the lower bound, and this one brings
            // it back.
            if (double(*skew) < -std::numbers::pi) {
                *skew += kTurn;
            }
        }
    }
    // Must follow the limit step, which would otherwise take a requested turn off again. The two
    // skews turn in opposite directions: with tweenRotate 1 and both differences 0.5, skewX
    // becomes about 6.783 and skewY about −5.783.
    if (to->tweenRotate != 0.0f) {
        skewX = static_cast<float>(double(skewX) + double(to->tweenRotate) * std::numbers::pi * 2.0);
        skewY = static_cast<float>(double(skewY) + double(to->tweenRotate) * -std::numbers::pi * 2.0);
    }
}

// As the flag is not touched, subtract takes this colour into account only if hasColor is set on
// one of the objects involved.
void BaseData::setColor(const ax::Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

ax::Color4B BaseData::getColor() const {
    // Channels wrap instead of being clamped: 300 becomes 44 and −1 becomes 255.
    return {static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff), static_cast<uint8_t>(b & 0xff),
            static_cast<uint8_t>(a & 0xff)};
}

// --- Displays -----------------------------------------------------------------------------------

void DisplayData::copy(const DisplayData* other) {
    if (other == nullptr) {
        return;
    }
    if (other != this) {
        displayName = other->displayName;
    }
    displayType = other->displayType;
}

void SpriteDisplayData::copy(const DisplayData* other) {
    DisplayData::copy(other);
    // The cast yields null for a null source as well as for another kind of display; in both cases
    // the present skin stays.
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(other)) {
        skinData.copy(&sprite->skinData);
    }
}

// --- Bones and armatures ------------------------------------------------------------------------

DisplayData* BoneData::getDisplayData(int32_t index) const { return elementAt(displays, index); }

void ArmatureData::addBoneData(BoneData* bone) {
    if (bone != nullptr) {
        // The name is read at this moment, so it must be set before the bone is added.
        bones.insert(bone->name, bone);
    }
}

// --- Movements ----------------------------------------------------------------------------------

void FrameData::copy(const BaseData* other) {
    BaseData::copy(other);
    const auto* frame = dynamic_cast<const FrameData*>(other);
    // Besides a source that is no frame, this stops a self-copy, in which easingParams would be
    // assigned from its own elements, something a vector does not allow.
    if (frame == nullptr || frame == this) {
        return;
    }
    duration = frame->duration;
    tweenEasing = frame->tweenEasing;
    displayIndex = frame->displayIndex;
    blendFunc = frame->blendFunc;
    tweenFrame = frame->tweenFrame;
    // The count never promises more values than the source holds.
    const size_t count =
        std::min(static_cast<size_t>(std::max(frame->easingParamCount, 0)), frame->easingParams.size());
    // A source that claims 5 parameters but holds 2 yields 2, and a negative count yields none, so
    // the end iterator stays inside the source.
    easingParams.assign(frame->easingParams.begin(), frame->easingParams.begin() + static_cast<std::ptrdiff_t>(count));
    easingParamCount = static_cast<int32_t>(count);
}

FrameData* MovementBoneData::getFrameData(int32_t index) const { return elementAt(frames, index); }

void MovementData::addMovementBoneData(MovementBoneData* bone) {
    if (bone != nullptr) {
        movementBones.insert(bone->name, bone);
    }
}

void AnimationData::addMovement(MovementData* movement) {
    if (movement != nullptr) {
        movements.insert(movement->name, movement);
        // Adding "run" twice leaves one movement but two names, so movementNames can be longer
        // than getMovementCount says and its indexes are not indexes into the map.
        movementNames.push_back(movement->name);
    }
}

// --- Textures -----------------------------------------------------------------------------------

ContourData* TextureData::getContourData(int32_t index) const { return elementAt(contours, index); }

}  // namespace studio
