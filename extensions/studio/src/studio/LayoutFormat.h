// The binary layout file: one FlatBuffers buffer whose tables are described here by field lists
// rather than by generated code, because a node's options table follows from its type name alone
// and no schema can say so. The same field lists drive the verifier that every file passes before
// anything reads it, the typed views the readers read through, and the writers the XML
// conversions use.
//
// Field n of a table lies at vtable byte offset 4 + 2n; an absent field reads as its default.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <flatbuffers/flatbuffers.h>

namespace studio::format {

constexpr flatbuffers::voffset_t slot(int field) { return static_cast<flatbuffers::voffset_t>(4 + 2 * field); }

// The inline structs, laid out as the format stores them (little-endian, naturally aligned).
struct Vec2Value {
    float x = 0;
    float y = 0;
};
using RotationSkew = Vec2Value;
using Position = Vec2Value;
using Scale = Vec2Value;
using AnchorPoint = Vec2Value;
struct SizeValue {
    float width = 0;
    float height = 0;
};
struct ColorBytes {
    uint8_t a = 255;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
};
struct BlendFunc {
    int32_t src = 0;
    int32_t dst = 0;
};
struct Vec3Value {
    float x = 0;
    float y = 0;
    float z = 0;
};
struct CapInsets {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};
static_assert(sizeof(Vec2Value) == 8 && sizeof(SizeValue) == 8 && sizeof(ColorBytes) == 4 &&
              sizeof(BlendFunc) == 8 && sizeof(Vec3Value) == 12 && sizeof(CapInsets) == 16);

// --- Field lists -------------------------------------------------------------------------------

enum class FieldKind : uint8_t {
    Bool,
    UInt8,
    Int32,
    Float,
    String,
    Struct,        // inline, `size` bytes aligned to `align`
    Table,         // a table described by `table`
    StringList,    // list of strings
    TableList,     // list of tables described by `table`
    NodeTree,      // a node tree whose options table depends on its type name
    NodeTreeList,  // list of node trees
    StructList,    // list of inline structs of `size` bytes aligned to `align`
};

struct TableSpec;

struct FieldSpec {
    int number;
    FieldKind kind;
    uint16_t size = 0;
    uint16_t align = 1;
    const TableSpec* table = nullptr;
    // A field a reader reads without testing its presence: a table without it is refused. With
    // `requiredWhen` >= 0 only when that bool field of the same table is true.
    bool required = false;
    int requiredWhen = -1;
};

struct TableSpec {
    std::string_view name;
    std::span<const FieldSpec> fields;
};

template <typename S>
constexpr FieldSpec structField(int number) {
    return {number, FieldKind::Struct, sizeof(S), alignof(S), nullptr};
}

constexpr FieldSpec requiredField(FieldSpec field, int whenTrue = -1) {
    field.required = true;
    field.requiredWhen = whenTrue;
    return field;
}

// The shared tables.
extern const TableSpec kLayoutComponentOptions;
extern const TableSpec kWidgetOptions;
extern const TableSpec kResourceData;
extern const TableSpec kAnimationInfo;
extern const TableSpec kNodeAction;
extern const TableSpec kNodeTree;
extern const TableSpec kSceneFile;
// An options table of a reader that reads only its WidgetOptions at field 0.
extern const TableSpec kNodeOptionsOnly;

// The animation of a layout file: the action's timelines, each a list of key-frame slots that hold
// the typed frame table the timeline's property selects.
extern const TableSpec kTimeline;
extern const TableSpec kFrameSlot;
extern const TableSpec kEasingData;
// The two root fields of a layout file the timeline loader reads (action, animationList).
extern const TableSpec kActionSection;
// The language file of localized layout texts: a list of key and text pairs.
extern const TableSpec kLanguageFile;
extern const TableSpec kLanguageItem;

// Field numbers of the shared tables.
namespace scene_file {
constexpr int version = 0, textures = 1, texturesPng = 2, nodeTree = 3, action = 4, animationList = 5;
}
namespace node_tree {
constexpr int classname = 0, children = 1, options = 2, customClassName = 3;
}
namespace node_action {
constexpr int duration = 0, speed = 1, timelines = 2;
}
namespace timeline_table {
constexpr int property = 0, actionTag = 1, frames = 2;
}
// The slot of a key-frame table by the kind of value it keys.
namespace frame_slot {
constexpr int pointFrame = 0, scaleFrame = 1, colorFrame = 2, textureFrame = 3, eventFrame = 4, intFrame = 5,
              boolFrame = 6, innerActionFrame = 7, blendFrame = 8;
}
// Every typed frame table begins with these two fields; the value follows at 2 and, where the
// kind eases, the easing data at 3.
namespace key_frame {
constexpr int frameIndex = 0, tween = 1, value = 2, easing = 3;
}
namespace inner_action_frame {
constexpr int innerActionType = 2, currentAnimationName = 3, singleFrameIndex = 4, easing = 5;
}
namespace easing_data {
constexpr int type = 0, points = 1;
}
namespace language_file {
constexpr int items = 0;
}
namespace language_item {
constexpr int key = 0, text = 1;
}
namespace animation_info {
constexpr int name = 0, startIndex = 1, endIndex = 2;
}
namespace resource_data {
constexpr int path = 0, plistFile = 1, resourceType = 2;
}
namespace widget_options {
constexpr int name = 0, actionTag = 1, rotationSkew = 2, zOrder = 3, visible = 4, alpha = 5, tag = 6,
              position = 7, scale = 8, anchorPoint = 9, color = 10, size = 11, flipX = 12, flipY = 13,
              ignoreSize = 14, touchEnabled = 15, frameEvent = 16, customProperty = 17, callBackType = 18,
              callBackName = 19, layoutComponent = 20, cascadeColorEnabled = 21, cascadeOpacityEnabled = 22;
}
namespace layout_component {
constexpr int positionXPercentEnabled = 0, positionYPercentEnabled = 1, positionXPercent = 2,
              positionYPercent = 3, sizeXPercentEnabled = 4, sizeYPercentEnabled = 5, sizeXPercent = 6,
              sizeYPercent = 7, stretchHorizontalEnabled = 8, stretchVerticalEnabled = 9, horizontalEdge = 10,
              verticalEdge = 11, leftMargin = 12, rightMargin = 13, topMargin = 14, bottomMargin = 15;
}

// --- Verifying ---------------------------------------------------------------------------------

// The field list of a node's options table, from the node's class name and custom class name;
// null when no reader declares one (the node cannot be read, so the file is refused).
using OptionsSpecResolver = std::function<const TableSpec*(std::string_view classname, std::string_view customClassName)>;

// The most tables a layout file may hold, each naming of a shared table counted.
constexpr size_t kMaxTables = 100000;

// Checks that `size` bytes starting at `data` hold a SceneFile whose every field, list, string
// and table (the options tables through `resolver`) lies inside the buffer, is aligned and
// terminated, nests at most 64 tables deep and counts at most kMaxTables tables. On failure
// `error` says what failed.
bool verifySceneFile(const uint8_t* data, size_t size, const OptionsSpecResolver& resolver, std::string* error);

// A buffer whose root table is described by `spec` (no node trees), checked as verifySceneFile does.
bool verifyBuffer(const uint8_t* data, size_t size, const TableSpec& spec, std::string* error);

// One table against its field list, inside a verifier already set up on the buffer.
bool verifyTable(flatbuffers::Verifier& verifier, const flatbuffers::Table* table, const TableSpec& spec,
                 const OptionsSpecResolver& resolver);

// --- Reading -----------------------------------------------------------------------------------

// A verified table read field by field; a null view reads every field as its default.
class TableView {
public:
    TableView() = default;
    explicit TableView(const flatbuffers::Table* table) : _table(table) {}

    explicit operator bool() const { return _table != nullptr; }
    const flatbuffers::Table* get() const { return _table; }

    bool has(int field) const { return _table != nullptr && _table->GetOptionalFieldOffset(slot(field)) != 0; }
    template <typename T>
    T scalar(int field, T fallback) const {
        return _table ? _table->GetField<T>(slot(field), fallback) : fallback;
    }
    bool boolean(int field, bool fallback = false) const { return scalar<uint8_t>(field, fallback ? 1 : 0) != 0; }
    std::string_view string(int field) const;
    template <typename S>
    std::optional<S> structure(int field) const {
        if (!_table) {
            return std::nullopt;
        }
        const auto* value = _table->GetStruct<const S*>(slot(field));
        if (!value) {
            return std::nullopt;
        }
        return *value;
    }
    template <typename S>
    S structOr(int field, S fallback) const {
        return structure<S>(field).value_or(fallback);
    }
    TableView table(int field) const {
        return TableView(_table ? _table->GetPointer<const flatbuffers::Table*>(slot(field)) : nullptr);
    }
    const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* strings(int field) const {
        return _table ? _table->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>*>(
                            slot(field))
                      : nullptr;
    }
    const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>* tables(int field) const {
        return _table ? _table->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(
                            slot(field))
                      : nullptr;
    }

private:
    const flatbuffers::Table* _table = nullptr;
};

// The common node and widget options, read with the format's defaults. A struct the table leaves
// out reads as what the XML conversion writes when the editor leaves its element out.
struct LayoutComponentValues {
    bool positionXPercentEnabled = false;
    bool positionYPercentEnabled = false;
    float positionXPercent = 0;
    float positionYPercent = 0;
    bool sizeXPercentEnabled = false;
    bool sizeYPercentEnabled = false;
    float sizeXPercent = 0;
    float sizeYPercent = 0;
    bool stretchHorizontalEnabled = false;
    bool stretchVerticalEnabled = false;
    std::string horizontalEdge;
    std::string verticalEdge;
    float leftMargin = 0;
    float rightMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
};

struct WidgetOptionsValues {
    std::string name;
    int32_t actionTag = 0;
    RotationSkew rotationSkew;
    int32_t zOrder = 0;
    bool visible = true;
    uint8_t alpha = 255;
    int32_t tag = 0;
    Position position;
    Scale scale{1, 1};
    AnchorPoint anchorPoint;
    ColorBytes color;
    SizeValue size;
    bool flipX = false;
    bool flipY = false;
    bool ignoreSize = false;
    bool touchEnabled = false;
    std::string frameEvent;
    std::string customProperty;
    std::string callBackType;
    std::string callBackName;
    std::optional<LayoutComponentValues> layoutComponent;
    bool cascadeColorEnabled = false;
    bool cascadeOpacityEnabled = false;
};

WidgetOptionsValues readWidgetOptions(TableView options);
LayoutComponentValues readLayoutComponent(TableView options);

struct ResourceValues {
    std::string path;
    std::string plistFile;
    int32_t resourceType = 0;
};
ResourceValues readResourceData(TableView resource);

// --- Writing -----------------------------------------------------------------------------------

// Each writer leaves out a field that holds its default (visible true, alpha 255, zero numbers,
// false flags); strings, structs and tables are always written.
flatbuffers::Offset<flatbuffers::Table> writeLayoutComponentOptions(flatbuffers::FlatBufferBuilder& builder,
                                                                    const LayoutComponentValues& values);
// callBackType and callBackName are written only with `withCallbacks` (the widget readers').
flatbuffers::Offset<flatbuffers::Table> writeWidgetOptions(flatbuffers::FlatBufferBuilder& builder,
                                                           const WidgetOptionsValues& values,
                                                           bool withCallbacks = false);
// resourceType is left out when 0.
flatbuffers::Offset<flatbuffers::Table> writeResourceData(flatbuffers::FlatBufferBuilder& builder,
                                                          flatbuffers::Offset<flatbuffers::String> path,
                                                          flatbuffers::Offset<flatbuffers::String> plistFile,
                                                          int32_t resourceType);
flatbuffers::Offset<flatbuffers::Table> writeResourceData(flatbuffers::FlatBufferBuilder& builder,
                                                          const ResourceValues& values);

// A table of a nodeOptions field followed by nothing else (single-node options and the like).
flatbuffers::Offset<flatbuffers::Table> writeNodeOptionsOnly(flatbuffers::FlatBufferBuilder& builder,
                                                             flatbuffers::Offset<flatbuffers::Table> nodeOptions);

// --- Type names --------------------------------------------------------------------------------

// The widget type an older editor type name stands for ("Panel" is "Layout", "Label" and
// "TextArea" are "Text", ...); any other name unchanged.
std::string_view widgetTypeName(std::string_view typeName);

// --- Versions ----------------------------------------------------------------------------------

// The third non-empty dot-separated piece of a version text, read as atoi reads it; 0 when there
// are fewer than three pieces. A number past the int32 range reads as that range's end rather
// than wrapping round, so a huge version is never taken for an old one.
int32_t versionNumber(std::string_view version);

}  // namespace studio::format
