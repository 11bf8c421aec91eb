// The XML form of armature data, the older tool export: bones without rest transforms, key frames
// in degrees with a percentage colour transform and numbered blend modes, and the frames of a
// child bone given in its parent's frame. Every key frame track is finished the same way whatever
// the version: start frames from durations, unwound skews and a closing frame.
#include "studio/DataReaderHelper.h"

#include <cmath>
#include <vector>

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

// The factors decide how the display mixes with what is already drawn: mode 3 multiplies by it, 5
// screens and 8 adds. Every other number, 0 included, falls to the default, which takes the source
// colour whole and so expects colours already multiplied by their alpha.
ax::BlendFunc blendOfMode(int mode) {
    switch (mode) {
    case 3: return {Factor::DST_COLOR, Factor::ONE_MINUS_SRC_ALPHA};
    case 5: return {Factor::ONE, Factor::ONE_MINUS_SRC_COLOR};
    case 8: return {Factor::SRC_ALPHA, Factor::ONE};
    default: return {Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA};
    }
}

// "NaN" is no easing; 2 is written for the curve numbered 3.
int32_t easingOf(const pugi::xml_attribute& attribute) {
    // An attribute that does not exist gives an empty text here, not a null pointer, so the view
    // can be built without a test.
    const std::string_view text = attribute.value();
    if (text == "NaN") {
        return 0;
    }
    const int32_t easing = attribute.as_int();
    // Other numbers pass as they stand: "2" gives 3, "3" also gives 3 and "-1" stays -1.
    return easing == 2 ? 3 : easing;
}

// Turns one XML element at a time into a data object, working down from armature to display, from
// animation to key frame and from texture to contour. The methods are const and share just the
// choice of attribute names, so one decoder serves a whole document.
class Decoder {
public:
    // The comparison includes the limit: version 2.0 reads "stage_x", version 1.6 reads "x". A
    // root without a version counts as 0 and so takes the plain names.
    explicit Decoder(const DataReaderHelper::_DataInfo& info) : _stage(info.xmlVersion >= kStageVersion) {}

    Owned<ArmatureData> decodeArmature(const pugi::xml_node& xml) const {
        Owned<ArmatureData> armature;
        armature->name = xml.attribute("name").value();
        for (const pugi::xml_node& bone : xml.children("b")) {
            // The handle returned by decodeBone ends with this statement, so the armature must
            // hold a reference of its own to the bone. The other add calls in this class depend on
            // the same rule.
            armature->addBoneData(decodeBone(bone).get());
        }
        return armature;
    }

    Owned<BoneData> decodeBone(const pugi::xml_node& xml) const {
        Owned<BoneData> bone;
        bone->name = xml.attribute("name").value();
        bone->parentName = xml.attribute("parent").value();
        bone->zOrder = xml.attribute("z").as_int();
        for (const pugi::xml_node& display : xml.children("d")) {
            bone->addDisplayData(decodeBoneDisplay(display).get());
        }
        return bone;
    }

    Owned<DisplayData> decodeBoneDisplay(const pugi::xml_node& xml) const {
        // A missing "isArmature" reads as 0 and gives a sprite. The cast gives both arms of the
        // conditional one pointer type, without which the expression would not compile.
        Owned<DisplayData> display(xml.attribute("isArmature").as_int() != 0 ? static_cast<DisplayData*>(new ArmatureDisplayData())
                                                                              : new SpriteDisplayData());
        display->displayName = xml.attribute("name").value();
        return display;
    }

    // Null when the armature it animates is not registered: its bones' parents cannot be known.
    Owned<AnimationData> decodeAnimation(const pugi::xml_node& xml) const {
        const char* name = xml.attribute("name").value();
        // An animation carries the name of the armature it moves, so that one name serves as the
        // key for the lookup and as the animation's own name.
        const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(name);
        if (armature == nullptr) {
            ax::log(ax::LogLevel::Warn, "{}DataReaderHelper: animation '{}' has no armature; left out\n", name);
            // The null has to be passed explicitly, because a handle made without an argument
            // comes with a new, empty object.
            return Owned<AnimationData>(nullptr);
        }
        Owned<AnimationData> animation;
        animation->name = name;
        for (const pugi::xml_node& movement : xml.children("mov")) {
            animation->addMovement(decodeMovement(movement, *armature).get());
        }
        return animation;
    }

    // An attribute that is absent leaves the default of MovementData in place, which is why each
    // one is tested before it is read. The armature is needed for the bones' parent names, as the
    // tracks themselves do not state them.
    Owned<MovementData> decodeMovement(const pugi::xml_node& xml, const ArmatureData& armature) const {
        Owned<MovementData> movement;
        movement->name = xml.attribute("name").value();
        if (const auto a = xml.attribute("dr")) movement->duration = a.as_int();
        if (const auto a = xml.attribute("to")) movement->durationTo = a.as_int();
        if (const auto a = xml.attribute("drTW")) movement->durationTween = a.as_int();
        if (const auto a = xml.attribute("lp")) movement->loop = a.as_bool();
        // An empty text is skipped as well: easingOf would read it as 0 and overwrite the default.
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
                // Finds the first track with the parent's name in the same movement, matching the
                // rule that the first track of a bone counts. For a root bone, or a parent that
                // has no track here, the node stays empty and the frames are kept as written.
                parent = xml.find_child_by_attribute("b", "name", bone->parentName.c_str());
            }
            movement->addMovementBoneData(decodeMovementBone(boneXml, parent).get());
        }
        return movement;
    }

    // Walks the child's frames and the parent's frames side by side, so that each child frame is
    // decoded against the parent frame in force at its start. The track is finished after the last
    // frame is in.
    Owned<MovementBoneData> decodeMovementBone(const pugi::xml_node& xml, const pugi::xml_node& parentXml) const {
        Owned<MovementBoneData> bone;
        if (const auto a = xml.attribute("sc")) bone->scale = a.as_float();
        if (const auto a = xml.attribute("dl")) {
            const float delay = a.as_float();
            // A positive delay is moved down by one, so 1 becomes 0 and 0.25 becomes -0.75. Zero
            // and negative values stay as they are.
            bone->delay = delay > 0.0f ? delay - 1.0f : delay;
        }
        bone->name = xml.attribute("name").value();

        std::vector<pugi::xml_node> parentFrames;
        for (const pugi::xml_node& frame : parentXml.children("f")) {
            parentFrames.push_back(frame);
        }
        // The parent frame in force is the one whose span holds the frame's start.
        size_t nextParent = 0;
        pugi::xml_node parentFrame;
        double parentStart = 0;
        double parentDuration = 0;
        for (const pugi::xml_node& frameXml : xml.children("f")) {
            // The durations of the frames added so far sum up to the start of this one, so it must
            // be taken before addFrame extends the track.
            const double start = bone->duration;
            // With parent frames of 10 and 5, a child frame starting at 0 takes the first (0 up to
            // 10), while starts of 10 and 12 take the second (10 up to 15). A start of 20 finds no
            // further frame and keeps the last one. The walk goes forward only, which suits starts
            // that never decrease.
            while (nextParent < parentFrames.size() &&
                   (!parentFrame || start < parentStart || start >= parentStart + parentDuration)) {
                parentFrame = parentFrames[nextParent++];
                // The old duration is added before the new one is read, so parentStart becomes the
                // end of the frame just left. On the first pass that duration is 0 and the start
                // stays 0.
                parentStart += parentDuration;
                if (const auto a = parentFrame.attribute("dr")) parentDuration = a.as_int();
            }
            addFrame(*bone, decodeFrame(frameXml, parentFrame).get(), true);
        }
        // Both steps look at the finished track, so they follow the loop; a frame added after them
        // would miss them.
        unwindSkews(*bone);
        addClosingFrame(*bone);
        return bone;
    }

    // Reads one key frame, with absent attributes leaving the defaults of FrameData. An empty
    // parentXml means that the values are already the bone's own and need no conversion.
    Owned<FrameData> decodeFrame(const pugi::xml_node& xml, const pugi::xml_node& parentXml) const {
        Owned<FrameData> frame;
        if (const auto a = xml.attribute("mov")) frame->movement = a.value();
        if (const auto a = xml.attribute("evt")) frame->event = a.value();
        if (const auto a = xml.attribute("sd")) frame->sound = a.value();
        if (const auto a = xml.attribute("sdE")) frame->soundEffect = a.value();
        if (const auto a = xml.attribute("tweenFrame")) frame->tweenFrame = a.as_bool();
        if (const auto a = xml.attribute(_stage ? "stage_x" : "x")) frame->x = a.as_float();
        if (const auto a = xml.attribute(_stage ? "stage_y" : "y")) frame->y = a.as_float();
        if (const auto a = xml.attribute("cX")) frame->scaleX = a.as_float();
        if (const auto a = xml.attribute("cY")) frame->scaleY = a.as_float();
        // Skews are stored in radians, so 90 in the document becomes about 1.5708.
        if (const auto a = xml.attribute("kX")) frame->skewX = a.as_float() * kRadiansPerDegree;
        if (const auto a = xml.attribute("kY")) frame->skewY = a.as_float() * kRadiansPerDegree;
        if (const auto a = xml.attribute("dr")) frame->duration = a.as_int();
        if (const auto a = xml.attribute("dI")) frame->displayIndex = a.as_int();
        if (const auto a = xml.attribute("z")) frame->zOrder = a.as_int();
        if (const auto a = xml.attribute("twR")) frame->tweenRotate = a.as_float();
        if (const auto a = xml.attribute("bd")) frame->blendFunc = blendOfMode(a.as_int());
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
            // Set only when the element is present, so a frame that states a colour can be told
            // from one that merely has the default channels.
            frame->hasColor = true;
        }
        if (const auto a = xml.attribute("twE")) frame->tweenEasing = easingOf(a);
        // This comes last because it works on the position and skews read above. Parent attributes
        // that are absent count as 0, and the parent's scale is not handed over. A parent at y 30
        // with a kY of 10 enters as y -30 and a y skew of about -0.1745.
        if (parentXml) {
            // The parent's frame enters with its y and y skew turned over.
            BaseData parent;
            parent.x = parentXml.attribute(_stage ? "stage_x" : "x").as_float();
            parent.y = -parentXml.attribute(_stage ? "stage_y" : "y").as_float();
            parent.skewX = parentXml.attribute("kX").as_float() * kRadiansPerDegree;
            parent.skewY = parentXml.attribute("kY").as_float() * -kRadiansPerDegree;
            TransformMath::relativeToParent(*frame, parent);
        }
        return frame;
    }

    Owned<TextureData> decodeTexture(const pugi::xml_node& xml) const {
        Owned<TextureData> texture;
        texture->name = xml.attribute("name").value();
        const float pivotX = xml.attribute(_stage ? "stage_pX" : "pX").as_float();
        const float pivotY = xml.attribute(_stage ? "stage_pY" : "pY").as_float();
        const float width = xml.attribute("width").as_float();
        const float height = xml.attribute("height").as_float();
        // The pixel pivot is measured from the top edge. An image without a size keeps the
        // centre as its pivot rather than an infinite or undefined one.
        const float fractionX = pivotX / width;
        // Turns the distance from the top into a fraction from the bottom: with a size of 100 by
        // 50 and a pivot of 25, 10 the result is 0.25 and (50 - 10) / 50 = 0.8. Each axis is
        // tested separately below, so a bad height does not discard a good x.
        const float fractionY = (height - pivotY) / height;
        if (width != 0.0f && std::isfinite(fractionX)) texture->pivotX = fractionX;
        if (height != 0.0f && std::isfinite(fractionY)) texture->pivotY = fractionY;
        for (const pugi::xml_node& contour : xml.children("con")) {
            texture->addContourData(decodeContour(contour).get());
        }
        return texture;
    }

    Owned<ContourData> decodeContour(const pugi::xml_node& xml) const {
        Owned<ContourData> contour;
        for (const pugi::xml_node& vertex : xml.children("con_vt")) {
            // The y is negated to turn the axis over, so the vertex 3, 8 becomes 3, -8. The order
            // of the vertices is kept.
            contour->addVertex({vertex.attribute("x").as_float(), -vertex.attribute("y").as_float()});
        }
        return contour;
    }

private:
    bool _stage;
};

}  // namespace data_reader_xml

// Parses the text and registers what it holds, with armatures, animations and textures in turn.
// Text that does not parse registers nothing and leaves the version in info unchanged.
void DataReaderHelper::addDataFromXmlCache(std::string_view text, _DataInfo& info) {
    using namespace data_reader_xml;
    // The nodes handed around below are light handles into this document, so it has to live until
    // the last of them has been decoded.
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        return;
    }
    const pugi::xml_node root = document.document_element();
    // Has to be set before the decoder is made, as its constructor reads the version to choose the
    // attribute names.
    info.xmlVersion = root.attribute("version").as_float();
    const Decoder decoder(info);
    // Armatures go first because decodeAnimation looks up the registered armature by name; in the
    // other order the animations of a new document would be left out. A missing section gives an
    // empty node, and its loop simply does not run.
    for (const pugi::xml_node& armature : root.child("armatures").children("armature")) {
        registerData(decoder.decodeArmature(armature), info);
    }
    for (const pugi::xml_node& animation : root.child("animations").children("animation")) {
        // The handle is null for an animation whose armature is unknown, so registerData is also
        // called with null.
        registerData(decoder.decodeAnimation(animation), info);
    }
    for (const pugi::xml_node& texture : root.child("TextureAtlas").children("SubTexture")) {
        registerData(decoder.decodeTexture(texture), info);
    }
}

}  // namespace studio
