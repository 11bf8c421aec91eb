// The binary form of armature data: the JSON form's tree in the layout editor's binary document
// container, with every value held as text, read in place from the container's body. Most children are found by name; the armature's
// name, version and bones, a display's name, type and skin and a vertex's coordinates are found by
// their place, and a node without a child at that place reads it as empty.
#include "studiolegacy/LegacyForms.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Utils.h"
#include "renderer/GLBlendFactors.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/ArmatureDataReading.h"
#include "studio/DocumentContainer.h"

namespace studio {

namespace data_reader_binary {

using namespace armature_reading;
using Node = DocumentRecord;

// One shared node that outlives every call, so childAt can return a reference to it. It has no
// children itself, so nested childAt calls on a missing branch end here instead of reading past a
// list.
const Node& emptyNode() {
    static const Node empty;
    return empty;
}

// The child at a place, or an empty node.
const Node& childAt(const Node& node, size_t index) {
    return index < node.children.size() ? node.children[index] : emptyNode();
}

// The text as the engine's decimal reader reads it: at most seven digits after the point count.
float floatOf(const Node& node) {
    // Text of 64 characters or more skips the quick path. Cutting at the point plus eight keeps
    // the point and seven digits: "1.23456789" becomes "1.2345678". What plainDecimal does not
    // accept goes uncut to the engine's reader, which takes a C string and so relies on the value
    // being terminated in the container's body.
    constexpr size_t kShort = 64;
    std::string_view text = node.value;
    if (text.size() < kShort) {
        if (const size_t point = text.find('.'); point != std::string_view::npos) {
            text = text.substr(0, point + 8);
        }
        double value = 0;
        if (plainDecimal(text, value)) {
            return static_cast<float>(value);
        }
    }
    return static_cast<float>(ax::utils::atof(node.value.data()));
}

// Reads the leading decimal digits and stops at the first other character, so "12.7" gives 12 and
// text that starts with no number gives 0. Parsing in 64 bits lets a value beyond 32 bits reach
// the narrowing step intact.
int32_t intOf(const Node& node) { return saturatedInt(double(std::strtoll(node.value.data(), nullptr, 10))); }

// Flags are written as "1"; other text, "true" included, counts as false.
bool isOne(const Node& node) { return node.value == "1"; }

// The four children of a colour object, in the order a, r, g, b.
void readColour(BaseData& data, const Node& colour) {
    // The channels are told apart by place alone, so a node of another type or with another number
    // of children is not read and the channels keep their values.
    if (colour.type == LegacyBinaryNode::Object && colour.children.size() == 4) {
        data.a = intOf(colour.children[0]);
        data.r = intOf(colour.children[1]);
        data.g = intOf(colour.children[2]);
        data.b = intOf(colour.children[3]);
    }
}

// The children a bone or key frame is read from, by name; a bone's are the first eight.
enum Key { X, Y, Z, KX, KY, CX, CY, Color, TwE, DI, BdSrc, BdDst, TweenFrame, Evt, Dr, Fi, TwEP };
// In the order of Key, whose values index the results of keyed(). A new key has to go into both
// lists at the same place, and behind Color unless bones are to read it as well.
constexpr std::array<std::string_view, 17> kFrameKeys = {"x",   "y",  "z",      "kX",     "kY",         "cX",
                                                         "cY",  "color", "twE", "dI",     "bd_src",     "bd_dst",
                                                         "tweenFrame", "evt", "dr", "fi", "twEP"};
// The keys up to and including Color, which bones and frames share; it has to stay equal to the
// value of TwE.
constexpr size_t kNodeKeys = 8;
constexpr KeyTable kFrameKeyTable(kFrameKeys);
// The last child of each name (a later one overrides an earlier one, as in a walk).
using Keyed = std::array<const Node*, kFrameKeys.size()>;

// Entries stay null for names the node lacks, and children with unknown names are passed over. The
// pointers lead into the node's own children, so they are good only as long as the node is.
Keyed keyed(const Node& node, size_t keyCount) {
    Keyed found{};
    for (const Node& child : node.children) {
        const int key = kFrameKeyTable.find(child.key, keyCount);
        if (key >= 0) found[static_cast<size_t>(key)] = &child;
    }
    return found;
}

// Turns container nodes into the objects of the data model, one method per kind of element, each
// calling the one for the level below. Children that are absent mostly leave the new object's
// defaults in place. Content scale and data version come from the shared info and decide how
// numbers and frames are read.
class Decoder {
public:
    explicit Decoder(DataReaderHelper::DataInfo& info) : _info(info) {}

    Owned<ArmatureData> decodeArmature(const Node& node) {
        auto armature = ax::makeRef<ArmatureData>();
        armature->name = childAt(node, 2).value;
        armature->version = floatOf(childAt(node, 1));
        // Has to be set before the bones are decoded, since decodeNode chooses the colour's form
        // by it. It stays in the info afterwards, so animations decoded later are read by the
        // version of the last armature before them.
        _info.dataVersion = armature->version;
        for (const Node& bone : childAt(node, 3).children) {
            armature->addBoneData(decodeBone(bone).get());
        }
        return armature;
    }

    Owned<BoneData> decodeBone(const Node& node) const {
        auto bone = ax::makeRef<BoneData>();
        decodeNode(*bone, node);
        for (const Node& child : node.children) {
            if (child.key == "name") {
                bone->name = child.value;
            } else if (child.key == "parent") {
                bone->parentName = child.value;
            } else if (child.key == "display_data") {
                for (const Node& display : child.children) {
                    bone->addDisplayData(decodeBoneDisplay(display).get());
                }
            }
        }
        return bone;
    }

    // A bone's or frame's transform and colour from its children found by name.
    void decodeNode(BaseData& data, const Node& node) const { decodeNode(data, node, keyed(node, kNodeKeys)); }

    // Takes the children already looked up, so that decodeFrame can use one lookup for these and
    // its own keys. Only the position is multiplied by the content scale: at a scale of 0.5 an x
    // of "10" becomes 5, while skews and scale factors are taken as written.
    void decodeNode(BaseData& data, const Node& node, const Keyed& found) const {
        if (const Node* x = found[X]) data.x = floatOf(*x) * _info.contentScale;
        if (const Node* y = found[Y]) data.y = floatOf(*y) * _info.contentScale;
        if (const Node* z = found[Z]) data.zOrder = intOf(*z);
        if (const Node* k = found[KX]) data.skewX = floatOf(*k);
        if (const Node* k = found[KY]) data.skewY = floatOf(*k);
        if (const Node* c = found[CX]) data.scaleX = floatOf(*c);
        if (const Node* c = found[CY]) data.scaleY = floatOf(*c);
        if (colourIsMember(_info.dataVersion)) {
            if (const Node* colour = found[Color]) {
                readColour(data, *colour);
                data.hasColor = true;
            }
        } else if (!node.children.empty() && !node.children.front().children.empty()) {
            // Older files put the colour first.
            readColour(data, node.children.front());
            data.hasColor = true;
        }
    }

    Owned<DisplayData> decodeBoneDisplay(const Node& node) const {
        const Node& typeNode = childAt(node, 1);
        // The type decides which class is created, so a display without it in second place cannot
        // be built and comes back null.
        if (typeNode.key != "displayType") {
            return Owned<DisplayData>(nullptr);
        }
        const int32_t type = intOf(typeNode);
        Owned<DisplayData> display = newDisplay(type);
        if (type == int32_t(DisplayType::Sprite)) {
            display->displayName = childAt(node, 0).value;
            // The cast relies on newDisplay creating a SpriteDisplayData for the sprite type.
            BaseData& skin = static_cast<SpriteDisplayData&>(*display).skinData;
            // The skin is the first element of the list in third place. When the list is missing
            // or empty, childAt yields the empty node, the loop does nothing and the skin keeps
            // its defaults.
            for (const Node& child : childAt(childAt(node, 2), 0).children) {
                const std::string_view key = child.key;
                if (key == "x") skin.x = floatOf(child);
                else if (key == "y") skin.y = floatOf(child);
                else if (key == "cX") skin.scaleX = floatOf(child);
                else if (key == "cY") skin.scaleY = floatOf(child);
                else if (key == "kX") skin.skewX = floatOf(child);
                else if (key == "kY") skin.skewY = floatOf(child);
            }
            // As for bones, the content scale applies to the position alone, not to the skin's
            // scale factors or skews.
            skin.x *= _info.contentScale;
            skin.y *= _info.contentScale;
        } else if (type == int32_t(DisplayType::Armature)) {
            display->displayName = childAt(node, 0).value;
        } else if (type == int32_t(DisplayType::Particle)) {
            // Unlike the other displays, a particle is found by name, and the first "plist"
            // counts. Its path is appended to the base path as it stands, so the base path has to
            // bring its own separator.
            for (const Node& child : node.children) {
                if (child.key == "plist") {
                    display->displayName = _info.baseFilePath + std::string(child.value);
                    break;
                }
            }
        }
        return display;
    }

    // Walked by name, so the movement list may stand before or after the animation's name.
    Owned<AnimationData> decodeAnimation(const Node& node) const {
        auto animation = ax::makeRef<AnimationData>();
        for (const Node& child : node.children) {
            if (child.key == "name") {
                animation->name = child.value;
            } else if (child.key == "mov_data") {
                for (const Node& movement : child.children) {
                    animation->addMovement(decodeMovement(movement).get());
                }
            }
        }
        return animation;
    }

    // A repeated value overrides the earlier one, while the tracks of a repeated "mov_bone_data"
    // are added to those already there.
    Owned<MovementData> decodeMovement(const Node& node) const {
        auto movement = ax::makeRef<MovementData>();
        for (const Node& child : node.children) {
            const std::string_view key = child.key;
            if (key == "name") movement->name = child.value;
            else if (key == "lp") movement->loop = isOne(child);
            else if (key == "drTW") movement->durationTween = intOf(child);
            else if (key == "to") movement->durationTo = intOf(child);
            else if (key == "dr") movement->duration = intOf(child);
            else if (key == "twE") movement->tweenEasing = intOf(child);
            else if (key == "sc") movement->scale = floatOf(child);
            else if (key == "mov_bone_data") {
                for (const Node& bone : child.children) {
                    movement->addMovementBoneData(decodeMovementBone(bone).get());
                }
            }
        }
        return movement;
    }

    Owned<MovementBoneData> decodeMovementBone(const Node& node) const {
        auto bone = ax::makeRef<MovementBoneData>();
        const float version = _info.dataVersion;
        for (const Node& child : node.children) {
            if (child.key == "name") {
                bone->name = child.value;
            } else if (child.key == "dl") {
                bone->delay = floatOf(child);
            } else if (child.key == "frame_data") {
                for (const Node& frame : child.children) {
                    // The version tells whether frames state how long they last or at which index
                    // they start; addFrame is told which, as it places the frame on the track.
                    addFrame(*bone, decodeFrame(frame).get(), framesCarryDurations(version));
                }
            }
        }
        // Both steps work on the whole track, so they wait until the walk is over. Tracks whose
        // frames give indices get no closing frame.
        if (skewsNeedUnwinding(version)) unwindSkews(*bone);
        if (framesCarryDurations(version)) addClosingFrame(*bone);
        return bone;
    }

    Owned<FrameData> decodeFrame(const Node& node) const {
        auto frame = ax::makeRef<FrameData>();
        // One lookup over all seventeen keys, the first eight of which decodeNode uses.
        const Keyed found = keyed(node, kFrameKeys.size());
        decodeNode(*frame, node, found);
        if (const Node* n = found[TwE]) frame->tweenEasing = intOf(*n);
        if (const Node* n = found[DI]) frame->displayIndex = intOf(*n);
        // The file holds numeric GL blend factors, which are translated into the renderer's own
        // values. A frame that names one factor keeps the default for the other.
        if (const Node* n = found[BdSrc]) frame->blendFunc.src = ax::utils::toBackendBlendFactor(intOf(*n));
        if (const Node* n = found[BdDst]) frame->blendFunc.dst = ax::utils::toBackendBlendFactor(intOf(*n));
        if (const Node* n = found[TweenFrame]) frame->tweenFrame = isOne(*n);
        if (const Node* n = found[Evt]) frame->event = n->value;
        // Only the field that belongs to the version is read: with durations in force an "fi" is
        // ignored, and otherwise a "dr" is.
        if (framesCarryDurations(_info.dataVersion)) {
            if (const Node* n = found[Dr]) frame->duration = intOf(*n);
        } else if (const Node* n = found[Fi]) {
            frame->frameIndex = intOf(*n);
        }
        // An absent or empty list leaves both the parameters and their count untouched; otherwise
        // the count is set from the vector so that the two agree.
        if (const Node* n = found[TwEP]; n && !n->children.empty()) {
            frame->easingParams.reserve(n->children.size());
            for (const Node& parameter : n->children) {
                frame->easingParams.push_back(floatOf(parameter));
            }
            frame->easingParamCount = static_cast<int32_t>(frame->easingParams.size());
        }
        return frame;
    }

    // Pivots are stored as written, with no division by the image's size as in the XML form, and
    // the content scale is not applied to the size.
    Owned<TextureData> decodeTexture(const Node& node) const {
        auto texture = ax::makeRef<TextureData>();
        for (const Node& child : node.children) {
            const std::string_view key = child.key;
            if (key == "name") texture->name = child.value;
            else if (key == "width") texture->width = floatOf(child);
            else if (key == "height") texture->height = floatOf(child);
            else if (key == "pX") texture->pivotX = floatOf(child);
            else if (key == "pY") texture->pivotY = floatOf(child);
            else if (key == "contour_data") {
                for (const Node& contour : child.children) {
                    texture->addContourData(decodeContour(contour).get());
                }
            }
        }
        return texture;
    }

    Owned<ContourData> decodeContour(const Node& node) const {
        auto contour = ax::makeRef<ContourData>();
        for (const Node& child : node.children) {
            if (child.key == "vertex") {
                // Written in the reverse of the contour's order.
                for (auto it = child.children.rbegin(); it != child.children.rend(); ++it) {
                    // The first child is x and the second y, whatever their names. Vertices
                    // written A, B, C are added as C, B, A.
                    contour->addVertex({floatOf(childAt(*it, 0)), floatOf(childAt(*it, 1))});
                }
                // Just the first "vertex" list makes up the contour.
                break;
            }
        }
        return contour;
    }

private:
    // A reference, not a copy: the content scale is set after the decoder is built, and
    // decodeArmature writes the version that later calls read.
    DataReaderHelper::DataInfo& _info;
};

}  // namespace data_reader_binary

// Registers everything the document holds, then loads its sprite sheets. Bytes that do not load as
// a container, or whose root is not an object, register nothing. The container has to live until
// the end, because the nodes' text is read in place from it.
void LegacyForms::addDataFromBinaryCache(const uint8_t* bytes, size_t size, DataReaderHelper::DataInfo& info) {
    using namespace data_reader_binary;
    DocumentContainer container;
    if (!container.load(bytes, size)) {
        return;
    }
    const Node& root = container.records();
    if (root.type != LegacyBinaryNode::Object) {
        return;
    }
    Decoder decoder(info);
    // Reset so that a scale left in the info by earlier data does not carry over into a document
    // that states none.
    info.contentScale = 1.0f;
    // Handled in document order: a "content_scale" affects just the parts that follow it, and
    // animations are read by the version of the armatures before them.
    for (const Node& child : root.children) {
        if (child.key == "content_scale") {
            info.contentScale = floatOf(child);
        } else if (child.key == "armature_data") {
            for (const Node& armature : child.children) registerData(decoder.decodeArmature(armature), info);
        } else if (child.key == "animation_data") {
            for (const Node& animation : child.children) registerData(decoder.decodeAnimation(animation), info);
        } else if (child.key == "texture_data") {
            for (const Node& texture : child.children) registerData(decoder.decodeTexture(texture), info);
        }
    }
    // A second walk, so that the sheets are loaded after all armatures, animations and textures
    // are registered, wherever the list of paths stands in the document.
    if (ArmatureDataManager::getInstance()->isAutoLoadSpriteFile()) {
        for (const Node& child : root.children) {
            if (child.key == "config_file_path") {
                for (const Node& entry : child.children) loadSpriteSheet(entry.value, info, SheetCheck::None);
            }
        }
    }
}

}  // namespace studio
