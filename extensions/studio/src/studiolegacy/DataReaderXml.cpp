// The XML form of armature data, the older tool export: bones without rest transforms, key frames
// in degrees with a percentage colour transform and numbered blend modes, and the frames of a
// child bone given in its parent's frame. Every key frame track is finished the same way whatever
// the version: start frames from durations, unwound skews and a closing frame.
#include "studiolegacy/LegacyForms.h"

#include <array>
#include <cmath>
#include <string_view>

#include <pugixml.hpp>

#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/ArmatureDataReading.h"
#include "studio/TransformMath.h"
#include "base/Log.h"

namespace studio {

namespace data_reader_xml {

using namespace armature_reading;
using Factor = ax::backend::BlendFactor;

// π/180 in single precision, as the format's degrees are turned into radians.
constexpr float kRadiansPerDegree = 0.017453292f;
// From this version positions and pivots are the "stage_" attributes.
constexpr float kStageVersion = 2.0f;

// The attributes of a key frame.
enum FrameKey { X, Y, StageX, StageY, CX, CY, KX, KY, Dr, DI, Z, TwR, Bd, TwE, Mov, Evt, Sd, SdE, TweenFrame };
constexpr std::array<std::string_view, 19> kFrameKeys = {"x",  "y",  "stage_x", "stage_y", "cX",  "cY",  "kX",
                                                         "kY", "dr", "dI",      "z",       "twR", "bd",  "twE",
                                                         "mov", "evt", "sd",    "sdE",     "tweenFrame"};
constexpr KeyTable kFrameKeyTable(kFrameKeys);

ax::BlendFunc blendOfMode(int mode) {
    switch (mode) {
    case 3: return {Factor::DST_COLOR, Factor::ONE_MINUS_SRC_ALPHA};
    case 5: return {Factor::ONE, Factor::ONE_MINUS_SRC_COLOR};
    case 8: return {Factor::SRC_ALPHA, Factor::ONE};
    default: return {Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA};
    }
}

// The attribute as pugixml reads a float.
float floatOf(const pugi::xml_attribute& attribute) {
    double value = 0;
    return plainDecimal(attribute.value(), value) ? static_cast<float>(value) : attribute.as_float();
}

// "NaN" is no easing; 2 is written for the curve numbered 3.
int32_t easingOf(const pugi::xml_attribute& attribute) {
    const std::string_view text = attribute.value();
    if (text == "NaN") {
        return 0;
    }
    const int32_t easing = attribute.as_int();
    return easing == 2 ? 3 : easing;
}

class Decoder {
public:
    explicit Decoder(const DataReaderHelper::DataInfo& info) : _stage(info.xmlVersion >= kStageVersion) {}

    Owned<ArmatureData> decodeArmature(const pugi::xml_node& xml) const {
        auto armature = ax::makeRef<ArmatureData>();
        armature->name = xml.attribute("name").value();
        for (const pugi::xml_node& bone : xml.children("b")) {
            armature->addBoneData(decodeBone(bone).get());
        }
        return armature;
    }

    Owned<BoneData> decodeBone(const pugi::xml_node& xml) const {
        auto bone = ax::makeRef<BoneData>();
        bone->name = xml.attribute("name").value();
        bone->parentName = xml.attribute("parent").value();
        bone->zOrder = xml.attribute("z").as_int();
        for (const pugi::xml_node& display : xml.children("d")) {
            bone->addDisplayData(decodeBoneDisplay(display).get());
        }
        return bone;
    }

    Owned<DisplayData> decodeBoneDisplay(const pugi::xml_node& xml) const {
        Owned<DisplayData> display = newDisplay(
            int32_t(xml.attribute("isArmature").as_int() != 0 ? DisplayType::Armature : DisplayType::Sprite));
        display->displayName = xml.attribute("name").value();
        return display;
    }

    // Null when the armature it animates is not registered: its bones' parents cannot be known.
    Owned<AnimationData> decodeAnimation(const pugi::xml_node& xml) const {
        const char* name = xml.attribute("name").value();
        const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(name);
        if (armature == nullptr) {
            ax::log(ax::LogLevel::Warn, "{}DataReaderHelper: animation '{}' has no armature; left out\n", name);
            return Owned<AnimationData>(nullptr);
        }
        auto animation = ax::makeRef<AnimationData>();
        animation->name = name;
        for (const pugi::xml_node& movement : xml.children("mov")) {
            animation->addMovement(decodeMovement(movement, *armature).get());
        }
        return animation;
    }

    Owned<MovementData> decodeMovement(const pugi::xml_node& xml, const ArmatureData& armature) const {
        auto movement = ax::makeRef<MovementData>();
        movement->name = xml.attribute("name").value();
        if (const auto a = xml.attribute("dr")) movement->duration = a.as_int();
        if (const auto a = xml.attribute("to")) movement->durationTo = a.as_int();
        if (const auto a = xml.attribute("drTW")) movement->durationTween = a.as_int();
        if (const auto a = xml.attribute("lp")) movement->loop = a.as_bool();
        if (const auto a = xml.attribute("twE"); a && *a.value()) movement->tweenEasing = easingOf(a);
        for (const pugi::xml_node& boneXml : xml.children("b")) {
            const char* name = boneXml.attribute("name").value();
            // The first track of a bone counts; later ones of the same name are left out.
            if (movement->getMovementBoneData(name) != nullptr) {
                continue;
            }
            const BoneData* bone = armature.getBoneData(name);
            if (bone == nullptr) {
                ax::log(ax::LogLevel::Warn, "{}DataReaderHelper: movement '{}' moves bone '{}' that armature '{}' lacks; left out\n",
                        movement->name, name, armature.name);
                continue;
            }
            pugi::xml_node parent;
            if (!bone->parentName.empty()) {
                parent = xml.find_child_by_attribute("b", "name", bone->parentName.c_str());
            }
            movement->addMovementBoneData(decodeMovementBone(boneXml, parent).get());
        }
        return movement;
    }

    Owned<MovementBoneData> decodeMovementBone(const pugi::xml_node& xml, const pugi::xml_node& parentXml) const {
        auto bone = ax::makeRef<MovementBoneData>();
        if (const auto a = xml.attribute("sc")) bone->scale = floatOf(a);
        if (const auto a = xml.attribute("dl")) {
            const float delay = floatOf(a);
            bone->delay = delay > 0.0f ? delay - 1.0f : delay;
        }
        bone->name = xml.attribute("name").value();

        // The parent frame in force is the one whose span holds the frame's start.
        pugi::xml_node nextParent = parentXml.child("f");
        pugi::xml_node parentFrame;
        double parentStart = 0;
        double parentDuration = 0;
        BaseData parentPose;
        for (const pugi::xml_node& frameXml : xml.children("f")) {
            const double start = bone->duration;
            const pugi::xml_node inForce = parentFrame;
            while (nextParent && (!parentFrame || start < parentStart || start >= parentStart + parentDuration)) {
                parentFrame = nextParent;
                nextParent = nextParent.next_sibling("f");
                parentStart += parentDuration;
                if (const auto a = parentFrame.attribute("dr")) parentDuration = a.as_int();
            }
            if (parentFrame != inForce) {
                poseOfParent(parentFrame, parentPose);
            }
            addFrame(*bone, decodeFrame(frameXml, parentFrame ? &parentPose : nullptr).get(), true);
        }
        unwindSkews(*bone);
        addClosingFrame(*bone);
        return bone;
    }

    // A parent's key frame as a child's frames are given in it: its y and y skew turned over.
    void poseOfParent(const pugi::xml_node& xml, BaseData& pose) const {
        const Found found = attributes(xml);
        const auto at = [&](FrameKey key) { return pugi::xml_attribute(found[key]); };
        pose.x = floatOf(at(_stage ? StageX : X));
        pose.y = -floatOf(at(_stage ? StageY : Y));
        pose.skewX = floatOf(at(KX)) * kRadiansPerDegree;
        pose.skewY = floatOf(at(KY)) * -kRadiansPerDegree;
    }

    // With the parent's pose in force, the frame is re-expressed in it.
    Owned<FrameData> decodeFrame(const pugi::xml_node& xml, const BaseData* parent) const {
        auto frame = ax::makeRef<FrameData>();
        const Found found = attributes(xml);
        const auto at = [&](FrameKey key) { return pugi::xml_attribute(found[key]); };
        if (const auto& a = at(Mov)) frame->movement = a.value();
        if (const auto& a = at(Evt)) frame->event = a.value();
        if (const auto& a = at(Sd)) frame->sound = a.value();
        if (const auto& a = at(SdE)) frame->soundEffect = a.value();
        if (const auto& a = at(TweenFrame)) frame->tweenFrame = a.as_bool();
        if (const auto& a = at(_stage ? StageX : X)) frame->x = floatOf(a);
        if (const auto& a = at(_stage ? StageY : Y)) frame->y = floatOf(a);
        if (const auto& a = at(CX)) frame->scaleX = floatOf(a);
        if (const auto& a = at(CY)) frame->scaleY = floatOf(a);
        if (const auto& a = at(KX)) frame->skewX = floatOf(a) * kRadiansPerDegree;
        if (const auto& a = at(KY)) frame->skewY = floatOf(a) * kRadiansPerDegree;
        if (const auto& a = at(Dr)) frame->duration = a.as_int();
        if (const auto& a = at(DI)) frame->displayIndex = a.as_int();
        if (const auto& a = at(Z)) frame->zOrder = a.as_int();
        if (const auto& a = at(TwR)) frame->tweenRotate = floatOf(a);
        if (const auto& a = at(Bd)) frame->blendFunc = blendOfMode(a.as_int());
        if (const pugi::xml_node colour = xml.child("colorTransform")) {
            // Each channel is its percentage of 255 plus its offset.
            const auto channel = [&](const char* offset, const char* multiplier) {
                return saturatedInt(double(colour.attribute(multiplier).as_int(0)) * 2.55 +
                                    double(colour.attribute(offset).as_int(100)));
            };
            frame->a = channel("a", "aM");
            frame->r = channel("r", "rM");
            frame->g = channel("g", "gM");
            frame->b = channel("b", "bM");
            frame->hasColor = true;
        }
        if (const auto& a = at(TwE)) frame->tweenEasing = easingOf(a);
        if (parent) {
            TransformMath::relativeToParent(*frame, *parent);
        }
        return frame;
    }

    Owned<TextureData> decodeTexture(const pugi::xml_node& xml) const {
        auto texture = ax::makeRef<TextureData>();
        texture->name = xml.attribute("name").value();
        const float pivotX = floatOf(xml.attribute(_stage ? "stage_pX" : "pX"));
        const float pivotY = floatOf(xml.attribute(_stage ? "stage_pY" : "pY"));
        const float width = floatOf(xml.attribute("width"));
        const float height = floatOf(xml.attribute("height"));
        // The pixel pivot is measured from the top edge. An image without a size keeps the
        // centre as its pivot rather than an infinite or undefined one.
        const float fractionX = pivotX / width;
        const float fractionY = (height - pivotY) / height;
        if (width != 0.0f && std::isfinite(fractionX)) texture->pivotX = fractionX;
        if (height != 0.0f && std::isfinite(fractionY)) texture->pivotY = fractionY;
        for (const pugi::xml_node& contour : xml.children("con")) {
            texture->addContourData(decodeContour(contour).get());
        }
        return texture;
    }

    Owned<ContourData> decodeContour(const pugi::xml_node& xml) const {
        auto contour = ax::makeRef<ContourData>();
        for (const pugi::xml_node& vertex : xml.children("con_vt")) {
            contour->addVertex({floatOf(vertex.attribute("x")), -floatOf(vertex.attribute("y"))});
        }
        return contour;
    }

private:
    // pugixml's handles, which cost nothing to keep and test.
    using Found = std::array<pugi::xml_attribute_struct*, kFrameKeys.size()>;

    // A key frame's attributes by key, each name looked up once; the first of each name counts.
    static Found attributes(const pugi::xml_node& xml) {
        Found found{};
        for (pugi::xml_attribute attribute = xml.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            const int key = kFrameKeyTable.find(attribute.name());
            if (key >= 0 && !found[static_cast<size_t>(key)]) found[static_cast<size_t>(key)] = attribute.internal_object();
        }
        return found;
    }

    bool _stage;
};

}  // namespace data_reader_xml

void LegacyForms::addDataFromXmlCache(std::string_view text, DataReaderHelper::DataInfo& info) {
    using namespace data_reader_xml;
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        return;
    }
    const pugi::xml_node root = document.document_element();
    info.xmlVersion = floatOf(root.attribute("version"));
    const Decoder decoder(info);
    for (const pugi::xml_node& armature : root.child("armatures").children("armature")) {
        registerData(decoder.decodeArmature(armature), info);
    }
    for (const pugi::xml_node& animation : root.child("animations").children("animation")) {
        registerData(decoder.decodeAnimation(animation), info);
    }
    for (const pugi::xml_node& texture : root.child("TextureAtlas").children("SubTexture")) {
        registerData(decoder.decodeTexture(texture), info);
    }
}

}  // namespace studio
