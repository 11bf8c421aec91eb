// The JSON form of armature data: a root object with "armature_data", "animation_data",
// "texture_data" and "config_file_path" arrays. Every key is optional and takes its default when
// it is missing or of another type. Which keys frames carry and how colours are written depend on
// the version of the armature decoded last (ArmatureDataReading.h).
#include "studio/DataReaderHelper.h"

#include <rapidjson/document.h>

#include "base/JsonReader.h"

#include "renderer/GLBlendFactors.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/ArmatureDataReading.h"
#include "studio/JsonDictionary.h"

namespace studio {

namespace data_reader_json {

using namespace armature_reading;
using Json = rapidjson::Value;

// OpenGL's ONE and ONE_MINUS_SRC_ALPHA, the blend a frame has unless it names another.
constexpr int kGlOne = 1;
constexpr int kGlOneMinusSourceAlpha = 0x303;

// Turns JSON nodes into data objects: each decode method makes one object and attaches what the
// nested arrays describe. The DataInfo is shared state, because decodeArmature stores the version
// there that later nodes and frames are read by. Both members are references, so the DataInfo has
// to outlive the decoder.
class Decoder {
public:
    explicit Decoder(DataReaderHelper::DataInfo& info) : _info(info), _json(*JsonDictionary::getInstance()) {}

    // Each element of the array member, in order.
    template <class Visit>
    void forEach(const Json& object, const char* key, Visit visit) const {
        // A missing array counts as 0 elements, so optional sections need no test by the caller.
        const int32_t count = _json.getJsonArrayCount(object, key, 0);
        for (int32_t i = 0; i < count; ++i) {
            visit(_json.getJsonArrayObject(object, key, i));
        }
    }

    Owned<ArmatureData> decodeArmature(const Json& json) {
        auto armature = ax::makeRef<ArmatureData>();
        armature->name = string(json, "name");
        armature->version = _json.getJsonFloat(json, "version", 0.1f);
        // Has to be set before the bones are decoded, since decodeNode looks up the colour by it.
        // It stays in force after the armature, so in a file with several armatures the animations
        // are read by the version of the last one.
        _info.dataVersion = armature->version;
        forEach(json, "bone_data", [&](const Json& bone) { armature->addBoneData(decodeBone(bone).get()); });
        return armature;
    }

    Owned<BoneData> decodeBone(const Json& json) const {
        auto bone = ax::makeRef<BoneData>();
        decodeNode(*bone, json);
        bone->name = string(json, "name");
        bone->parentName = string(json, "parent");
        forEach(json, "display_data",
                [&](const Json& display) { bone->addDisplayData(decodeBoneDisplay(display).get()); });
        return bone;
    }

    // Fills the part that bones and frames have in common. Only the position is multiplied by the
    // content scale: x 10 at scale 2 becomes 20, while skews and scale factors are taken as
    // written.
    void decodeNode(BaseData& node, const Json& json) const {
        node.x = _json.getJsonFloat(json, "x", 0.0f) * _info.contentScale;
        node.y = _json.getJsonFloat(json, "y", 0.0f) * _info.contentScale;
        node.zOrder = _json.getJsonInt(json, "z", 0);
        node.skewX = _json.getJsonFloat(json, "kX", 0.0f);
        node.skewY = _json.getJsonFloat(json, "kY", 0.0f);
        node.scaleX = _json.getJsonFloat(json, "cX", 1.0f);
        node.scaleY = _json.getJsonFloat(json, "cY", 1.0f);
        // Older files put the colour first in a node written as an array.
        const Json* colour = nullptr;
        if (colourIsMember(_info.dataVersion)) {
            if (_json.hasJsonMember(json, "color")) colour = &_json.getJsonObject(json, "color");
        } else if (_json.hasJsonElement(json, 0)) {
            colour = &_json.getJsonElement(json, 0);
        }
        // Without a colour the node's channels and hasColor stay as constructed, so a missing
        // colour can be told from a white one. Within a colour, each missing channel reads as 255.
        if (colour != nullptr) {
            node.a = _json.getJsonInt(*colour, "a", 255);
            node.r = _json.getJsonInt(*colour, "r", 255);
            node.g = _json.getJsonInt(*colour, "g", 255);
            node.b = _json.getJsonInt(*colour, "b", 255);
            node.hasColor = true;
        }
    }

    Owned<DisplayData> decodeBoneDisplay(const Json& json) const {
        const int32_t type = _json.getJsonInt(json, "displayType", 0);
        Owned<DisplayData> display = newDisplay(type);
        // The raw number is compared here, so a display of unknown type gets neither a name nor a
        // skin.
        if (type == int32_t(DisplayType::Sprite)) {
            display->displayName = string(json, "name");
            const Json& skins = _json.getJsonObject(json, "skin_data");
            // Only the first skin is used; with none, the display keeps the skin data it was
            // constructed with.
            if (_json.hasJsonElement(skins, 0) && _json.isJsonValid(_json.getJsonElement(skins, 0))) {
                const Json& skin = _json.getJsonElement(skins, 0);
                // The cast holds because newDisplay makes a SpriteDisplayData for this type.
                BaseData& data = static_cast<SpriteDisplayData&>(*display).skinData;
                data.x = _json.getJsonFloat(skin, "x", 0.0f) * _info.contentScale;
                data.y = _json.getJsonFloat(skin, "y", 0.0f) * _info.contentScale;
                data.scaleX = _json.getJsonFloat(skin, "cX", 1.0f);
                data.scaleY = _json.getJsonFloat(skin, "cY", 1.0f);
                data.skewX = _json.getJsonFloat(skin, "kX", 1.0f);
                data.skewY = _json.getJsonFloat(skin, "kY", 1.0f);
            }
        } else if (type == int32_t(DisplayType::Armature)) {
            display->displayName = string(json, "name");
        } else if (type == int32_t(DisplayType::Particle)) {
            // A particle's name is a path: with base "a/" and plist "fire.plist" it becomes
            // "a/fire.plist". Without a plist the name is not set.
            if (const char* plist = _json.getJsonString(json, "plist", nullptr)) {
                display->displayName = _info.baseFilePath + plist;
            }
        }
        return display;
    }

    Owned<AnimationData> decodeAnimation(const Json& json) const {
        auto animation = ax::makeRef<AnimationData>();
        animation->name = string(json, "name");
        forEach(json, "mov_data",
                [&](const Json& movement) { animation->addMovement(decodeMovement(movement).get()); });
        return animation;
    }

    Owned<MovementData> decodeMovement(const Json& json) const {
        auto movement = ax::makeRef<MovementData>();
        movement->loop = _json.getJsonBool(json, "lp", true);
        movement->durationTween = _json.getJsonInt(json, "drTW", 0);
        movement->durationTo = _json.getJsonInt(json, "to", 0);
        movement->duration = _json.getJsonInt(json, "dr", 0);
        // The scale is read only beside a duration; a movement without "dr" gets 1 even if it has
        // "sc".
        movement->scale = _json.hasJsonMember(json, "dr") ? _json.getJsonFloat(json, "sc", 1.0f) : 1.0f;
        movement->tweenEasing = _json.getJsonInt(json, "twE", 0);
        movement->name = string(json, "name");
        forEach(json, "mov_bone_data",
                [&](const Json& bone) { movement->addMovementBoneData(decodeMovementBone(bone).get()); });
        return movement;
    }

    // Decodes one bone's track in an order that matters: first all frames, then the unwinding,
    // which compares neighbours, and last the closing frame, which needs the summed duration. The
    // version decides whether the last two steps take place.
    Owned<MovementBoneData> decodeMovementBone(const Json& json) const {
        auto bone = ax::makeRef<MovementBoneData>();
        bone->delay = _json.getJsonFloat(json, "dl", 0.0f);
        bone->name = string(json, "name");
        const float version = _info.dataVersion;
        forEach(json, "frame_data", [&](const Json& frame) {
            addFrame(*bone, decodeFrame(frame).get(), framesCarryDurations(version));
        });
        if (skewsNeedUnwinding(version)) unwindSkews(*bone);
        if (framesCarryDurations(version)) addClosingFrame(*bone);
        return bone;
    }

    Owned<FrameData> decodeFrame(const Json& json) const {
        auto frame = ax::makeRef<FrameData>();
        decodeNode(*frame, json);
        frame->tweenEasing = _json.getJsonInt(json, "twE", 0);
        frame->displayIndex = _json.getJsonInt(json, "dI", 0);
        // The file stores OpenGL's numbers, so the defaults are given as such too and go through
        // the same conversion to the renderer's factors.
        frame->blendFunc.src = ax::utils::toBackendBlendFactor(_json.getJsonInt(json, "bd_src", kGlOne));
        frame->blendFunc.dst = ax::utils::toBackendBlendFactor(_json.getJsonInt(json, "bd_dst", kGlOneMinusSourceAlpha));
        frame->tweenFrame = _json.getJsonBool(json, "tweenFrame", true);
        frame->event = string(json, "evt");
        // A frame carries either its length or its position. With lengths, addFrame derives the
        // index from the running total; otherwise the index comes straight from the file. A
        // missing length counts as 1, so the frame still takes up time.
        if (framesCarryDurations(_info.dataVersion)) {
            frame->duration = _json.getJsonInt(json, "dr", 1);
        } else {
            frame->frameIndex = _json.getJsonInt(json, "fi", 0);
        }
        const int32_t count = _json.getJsonArrayCount(json, "twEP", 0);
        if (count > 0) {
            frame->easingParams.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                // An element that cannot be read becomes 0 and keeps its place, so later
                // parameters do not move up and the count equals the array's length.
                frame->easingParams.push_back(_json.getJsonArrayFloat(json, "twEP", i, 0.0f));
            }
            frame->easingParamCount = count;
        }
        return frame;
    }

    // Size, pivot and contour points are taken as written; the content scale is applied to node
    // and skin positions only.
    Owned<TextureData> decodeTexture(const Json& json) const {
        auto texture = ax::makeRef<TextureData>();
        texture->name = string(json, "name");
        texture->width = _json.getJsonFloat(json, "width", 0.0f);
        texture->height = _json.getJsonFloat(json, "height", 0.0f);
        texture->pivotX = _json.getJsonFloat(json, "pX", 0.0f);
        texture->pivotY = _json.getJsonFloat(json, "pY", 0.0f);
        forEach(json, "contour_data",
                [&](const Json& contour) { texture->addContourData(decodeContour(contour).get()); });
        return texture;
    }

    Owned<ContourData> decodeContour(const Json& json) const {
        auto contour = ax::makeRef<ContourData>();
        // Written in the reverse of the contour's order.
        for (int32_t i = _json.getJsonArrayCount(json, "vertex", 0); i-- > 0;) {
            // The index runs from count - 1 down to 0, so three vertices are added in the order 2,
            // 1, 0, and an empty array adds none.
            const Json& vertex = _json.getJsonArrayObject(json, "vertex", i);
            contour->addVertex({_json.getJsonFloat(vertex, "x", 0.0f), _json.getJsonFloat(vertex, "y", 0.0f)});
        }
        return contour;
    }

private:
    // The default has to be a string rather than null, because a std::string cannot be built from
    // a null pointer.
    std::string string(const Json& json, const char* key) const { return _json.getJsonString(json, key, ""); }

    // A reference, not a copy: the content scale is set after the decoder is made and still
    // reaches it.
    DataReaderHelper::DataInfo& _info;
    const JsonDictionary& _json;
};

}  // namespace data_reader_json

void DataReaderHelper::addDataFromJsonCache(std::string_view text, DataInfo& info) {
    using namespace data_reader_json;
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The mark is removed before parsing; text that consists of the mark alone becomes empty.
    if (text.size() > 2 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    rapidjson::Document document;
    const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, text.data(), text.size());
    ax::json::warnIfTooDeep(parsed, "DataReaderHelper", info.filename);
    // The whole document is parsed before anything is registered, so text that fails to parse
    // registers nothing.
    if (!parsed) {
        return;
    }
    Decoder decoder(info);
    const JsonDictionary& json = *JsonDictionary::getInstance();
    // Has to come before the loops, since bone and frame positions are multiplied by it while they
    // are decoded.
    info.contentScale = json.getJsonFloat(document, "content_scale", 1.0f);
    // Armatures come first because they set the data version the animations are read by. In a file
    // without armatures, the version already in info applies, which is 0.1 for a new DataInfo.
    decoder.forEach(document, "armature_data", [&](const Json& armature) {
        registerData(decoder.decodeArmature(armature), info);
    });
    decoder.forEach(document, "animation_data", [&](const Json& animation) {
        registerData(decoder.decodeAnimation(animation), info);
    });
    decoder.forEach(document, "texture_data", [&](const Json& texture) {
        registerData(decoder.decodeTexture(texture), info);
    });
    // Sheets are loaded only if the manager asks for it. Entries that are not strings are skipped,
    // and the check passed on leaves out sheets whose files are missing or which describe a
    // particle system.
    if (ArmatureDataManager::getInstance()->isAutoLoadSpriteFile()) {
        decoder.forEach(document, "config_file_path", [&](const Json& entry) {
            if (entry.IsString()) {
                loadSpriteSheet({entry.GetString(), entry.GetStringLength()}, info, SheetCheck::ExistsAndNotParticles);
            }
        });
    }
}

}  // namespace studio
