/*
 * Describes the FlatBuffers tables of a layout file as lists of field specs, checks buffers
 * against those lists, and converts widget, layout and resource tables to and from plain value
 * structs. A buffer must first pass verifySceneFile or verifyBuffer, which recurse through
 * verifyTable, verifyField and verifyNodeTree; the read functions follow offsets without bounds
 * checks of their own. Readers and writers share field numbers and default values, and both must
 * stay in step with the specs. Two small helpers at the end map older widget type names and pull a
 * number out of a version text.
 */
#include "studio/LayoutFormat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace studio::format {

namespace layout_format {

using K = FieldKind;

// Each entry starts with a field number, which slot() turns into the position used to find the
// field. The numbers must agree with the layout_component constants used for reading and writing;
// changing one makes existing files read wrongly.
constexpr FieldSpec kLayoutComponentFields[] = {
    {0, K::Bool},    {1, K::Bool},    {2, K::Float},  {3, K::Float},  {4, K::Bool},   {5, K::Bool},
    {6, K::Float},   {7, K::Float},   {8, K::Bool},   {9, K::Bool},   {10, K::String}, {11, K::String},
    {12, K::Float},  {13, K::Float},  {14, K::Float}, {15, K::Float},
};

}  // namespace layout_format

const TableSpec kLayoutComponentOptions{"LayoutComponentOptions", layout_format::kLayoutComponentFields};

namespace layout_format {

// The entries after the kind are size, alignment and child spec. Size and alignment matter for
// structs and struct lists; a table field carries 0 and 1 there and is checked through its child
// spec instead.
const FieldSpec kWidgetFields[] = {
    {0, K::String},
    {1, K::Int32},
    structField<RotationSkew>(2),
    {3, K::Int32},
    {4, K::Bool},
    {5, K::UInt8},
    {6, K::Int32},
    structField<Position>(7),
    structField<Scale>(8),
    structField<AnchorPoint>(9),
    structField<ColorBytes>(10),
    structField<SizeValue>(11),
    {12, K::Bool},
    {13, K::Bool},
    {14, K::Bool},
    {15, K::Bool},
    {16, K::String},
    {17, K::String},
    {18, K::String},
    {19, K::String},
    {20, K::Table, 0, 1, &kLayoutComponentOptions},
    {21, K::Bool},
    {22, K::Bool},
};

// Nothing is required here, so a resource with no path passes verification and readResourceData
// returns an empty text for it.
constexpr FieldSpec kResourceFields[] = {{0, K::String}, {1, K::String}, {2, K::Int32}};
constexpr FieldSpec kAnimationInfoFields[] = {requiredField({0, K::String}), {1, K::Int32}, {2, K::Int32}};
// A table whose fields nothing reads.
const TableSpec kOpaqueTable{"Table", {}};

// The animation: what the timeline loader reads without testing is required.
const FieldSpec kEasingDataFields[] = {{0, K::Int32}, {1, K::StructList, sizeof(Vec2Value), alignof(Vec2Value)}};
}  // namespace layout_format

// Field 1 is a list of inline structs, so its spec carries the element size from which verifyField
// works out how many bytes the list covers.
const TableSpec kEasingData{"EasingData", layout_format::kEasingDataFields};

namespace layout_format {
// Shared by the frame tables that keep their easing in field 3. It is optional, so a frame without
// easing passes.
constexpr FieldSpec kEasing{3, K::Table, 0, 1, &kEasingData};
const FieldSpec kVec2FrameFields[] = {{0, K::Int32}, {1, K::Bool}, requiredField(structField<Vec2Value>(2)), kEasing};
const FieldSpec kColorFrameFields[] = {{0, K::Int32}, {1, K::Bool}, requiredField(structField<ColorBytes>(2)), kEasing};
// Takes the address of kResourceData before its definition further down. Only the address is
// needed here; the spec's contents are read during verification.
const FieldSpec kTextureFrameFields[] = {
    {0, K::Int32}, {1, K::Bool}, requiredField({2, K::Table, 0, 1, &kResourceData}), kEasing};
const FieldSpec kEventFrameFields[] = {{0, K::Int32}, {1, K::Bool}, requiredField({2, K::String}), kEasing};
const FieldSpec kIntFrameFields[] = {{0, K::Int32}, {1, K::Bool}, {2, K::Int32}, kEasing};
const FieldSpec kBoolFrameFields[] = {{0, K::Int32}, {1, K::Bool}, {2, K::Bool}, kEasing};
// Easing sits in field 5 here, after the extra fields, so the shared kEasing entry can't be used.
const FieldSpec kInnerActionFrameFields[] = {{0, K::Int32}, {1, K::Bool},   {2, K::Int32}, requiredField({3, K::String}),
                                             {4, K::Int32}, {5, K::Table, 0, 1, &kEasingData}};
// Unlike the point and colour frames, the struct is not required and there is no easing field;
// code reading a blend frame must cope with a missing value.
const FieldSpec kBlendFrameFields[] = {{0, K::Int32}, {1, K::Bool}, structField<BlendFunc>(2)};
const TableSpec kVec2Frame{"PointFrame", kVec2FrameFields};
const TableSpec kColorFrame{"ColorFrame", kColorFrameFields};
const TableSpec kTextureFrame{"TextureFrame", kTextureFrameFields};
const TableSpec kEventFrame{"EventFrame", kEventFrameFields};
const TableSpec kIntFrame{"IntFrame", kIntFrameFields};
const TableSpec kBoolFrame{"BoolFrame", kBoolFrameFields};
const TableSpec kInnerActionFrame{"InnerActionFrame", kInnerActionFrameFields};
const TableSpec kBlendFrame{"BlendFrame", kBlendFrameFields};
// One optional field per frame type, with fields 0 and 1 both using the point frame. Verification
// doesn't demand that exactly one is set: a slot with none, or with several, passes.
const FieldSpec kFrameSlotFields[] = {
    {0, K::Table, 0, 1, &kVec2Frame},  {1, K::Table, 0, 1, &kVec2Frame},        {2, K::Table, 0, 1, &kColorFrame},
    {3, K::Table, 0, 1, &kTextureFrame}, {4, K::Table, 0, 1, &kEventFrame},     {5, K::Table, 0, 1, &kIntFrame},
    {6, K::Table, 0, 1, &kBoolFrame},  {7, K::Table, 0, 1, &kInnerActionFrame}, {8, K::Table, 0, 1, &kBlendFrame},
};
}  // namespace layout_format

const TableSpec kFrameSlot{"FrameSlot", layout_format::kFrameSlotFields};

namespace layout_format {
// Required means the field is present. A frame list of length zero is present and therefore
// passes, but a timeline with no list at all is refused.
const FieldSpec kTimelineFields[] = {
    requiredField({0, K::String}), {1, K::Int32}, requiredField({2, K::TableList, 0, 1, &kFrameSlot})};
}  // namespace layout_format

const TableSpec kTimeline{"Timeline", layout_format::kTimelineFields};

namespace layout_format {
const FieldSpec kNodeActionFields[] = {{0, K::Int32}, {1, K::Float}, requiredField({2, K::TableList, 0, 1, &kTimeline})};
const FieldSpec kLanguageItemFields[] = {requiredField({0, K::String}), requiredField({1, K::String})};
}  // namespace layout_format

const TableSpec kLanguageItem{"LanguageItem", layout_format::kLanguageItemFields};

namespace layout_format {
// The item list must be present, though it may be empty; each item in it must have both of its
// strings.
const FieldSpec kLanguageFileFields[] = {requiredField({0, K::TableList, 0, 1, &kLanguageItem})};
// The options field (2) of a node tree is checked by verifyNodeTree through the resolver.
constexpr FieldSpec kNodeTreeFields[] = {{0, K::String}, {1, K::NodeTreeList}, {3, K::String}};
const FieldSpec kNodeOptionsOnlyFields[] = {{0, K::Table, 0, 1, &kWidgetOptions}};

}  // namespace layout_format

// The specs below are defined after field lists that already point at them. Those lists hold
// addresses, so a spec can be used by several tables and defined later.
const TableSpec kWidgetOptions{"WidgetOptions", layout_format::kWidgetFields};
const TableSpec kResourceData{"ResourceData", layout_format::kResourceFields};
const TableSpec kAnimationInfo{"AnimationInfo", layout_format::kAnimationInfoFields};
const TableSpec kNodeAction{"NodeAction", layout_format::kNodeActionFields};
const TableSpec kNodeTree{"NodeTree", layout_format::kNodeTreeFields};
const TableSpec kNodeOptionsOnly{"NodeOptions", layout_format::kNodeOptionsOnlyFields};

namespace layout_format {
// No field is required, so a verified file can still lack its node tree or its action; test for
// both before using them.
const FieldSpec kSceneFileFields[] = {
    {0, K::String},
    {1, K::StringList},
    {2, K::StringList},
    {3, K::NodeTree},
    {4, K::Table, 0, 1, &kNodeAction},
    {5, K::TableList, 0, 1, &kAnimationInfo},
};
}  // namespace layout_format

const TableSpec kSceneFile{"SceneFile", layout_format::kSceneFileFields};
const TableSpec kLanguageFile{"LanguageFile", layout_format::kLanguageFileFields};

namespace layout_format {
// Uses the same field numbers as the action and animation list of kSceneFile. Verifying a scene
// buffer with this spec checks only these two fields, so its node tree and string lists must not
// be read on the strength of that result.
const FieldSpec kActionSectionFields[] = {{4, K::Table, 0, 1, &kNodeAction}, {5, K::TableList, 0, 1, &kAnimationInfo}};
}  // namespace layout_format

const TableSpec kActionSection{"ActionSection", layout_format::kActionSectionFields};

// --- Verifying ---------------------------------------------------------------------------------

namespace layout_format {

using TableOffsets = flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>;
using StringOffsets = flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>;

// Declared ahead because verifyField and verifyNodeTree call each other: a node tree holds a list
// of child node trees.
bool verifyNodeTree(flatbuffers::Verifier& verifier, const flatbuffers::Table* tree, const OptionsSpecResolver& resolver);

// An absent table field gives a null pointer and passes here; whether the field may be absent is
// decided by the required check in verifyTable.
bool verifyTableOrNull(flatbuffers::Verifier& verifier, const flatbuffers::Table* table, const TableSpec& spec,
                       const OptionsSpecResolver& resolver) {
    return table == nullptr || verifyTable(verifier, table, spec, resolver);
}

// Checks one field, following it into strings, lists and child tables. The table must already have
// passed VerifyTableStart, because looking up a field reads its vtable. An absent field passes in
// each kind, and VerifyOffset must come before GetPointer, which follows the stored offset without
// testing it.
bool verifyField(flatbuffers::Verifier& verifier, const flatbuffers::Table* table, const FieldSpec& field,
                 const OptionsSpecResolver& resolver) {
    const flatbuffers::voffset_t at = slot(field.number);
    switch (field.kind) {
        case K::Bool:
        case K::UInt8:
            return table->VerifyField<uint8_t>(verifier, at, 1);
        case K::Int32:
            return table->VerifyField<int32_t>(verifier, at, 4);
        case K::Float:
            return table->VerifyField<float>(verifier, at, 4);
        case K::String:
            return table->VerifyOffset(verifier, at) &&
                   verifier.VerifyString(table->GetPointer<const flatbuffers::String*>(at));
        // A struct is stored inline in the table, so there is no offset to follow; only its place,
        // size and alignment are checked. Offset 0 means the field is absent.
        case K::Struct: {
            const flatbuffers::voffset_t offset = table->GetOptionalFieldOffset(at);
            return offset == 0 || verifier.VerifyFieldStruct(reinterpret_cast<const uint8_t*>(table), offset,
                                                             field.size, field.align);
        }
        case K::Table:
            return table->VerifyOffset(verifier, at) &&
                   verifyTableOrNull(verifier, table->GetPointer<const flatbuffers::Table*>(at), *field.table,
                                     resolver);
        case K::StringList: {
            if (!table->VerifyOffset(verifier, at)) {
                return false;
            }
            // The vector itself is checked first, since its length decides how many strings the
            // second call visits. Both calls accept a null list.
            const auto* list = table->GetPointer<const StringOffsets*>(at);
            return verifier.VerifyVector(list) && verifier.VerifyVectorOfStrings(list);
        }
        case K::TableList:
        case K::NodeTreeList: {
            if (!table->VerifyOffset(verifier, at)) {
                return false;
            }
            const auto* list = table->GetPointer<const TableOffsets*>(at);
            if (!verifier.VerifyVector(list)) {
                return false;
            }
            // The list may be absent, but its elements are passed on without a null test, as each
            // stored offset leads to a table.
            if (list == nullptr) {
                return true;
            }
            for (flatbuffers::uoffset_t i = 0; i < list->size(); ++i) {
                // Node trees need their own routine because the spec of their options depends on
                // the class names in the node. Child tables of a plain list share the one spec
                // named by the field.
                const bool ok = field.kind == K::NodeTreeList
                                    ? verifyNodeTree(verifier, list->Get(i), resolver)
                                    : verifyTable(verifier, list->Get(i), *field.table, resolver);
                if (!ok) {
                    return false;
                }
            }
            return true;
        }
        // Elements are inline structs holding no offsets, so checking that length times element
        // size fits in the buffer is enough.
        case K::StructList:
            return table->VerifyOffset(verifier, at) &&
                   (table->GetPointer<const uint8_t*>(at) == nullptr ||
                    verifier.VerifyVectorOrString(table->GetPointer<const uint8_t*>(at), field.size));
        case K::NodeTree:
            return table->VerifyOffset(verifier, at) &&
                   (table->GetPointer<const flatbuffers::Table*>(at) == nullptr ||
                    verifyNodeTree(verifier, table->GetPointer<const flatbuffers::Table*>(at), resolver));
    }
    // Reached only for a kind without a case above: it fails the buffer instead of letting the
    // field through unchecked.
    return false;
}

// Checks a node, its children and its options. This loop doesn't look at the required flag, so
// marking a field of kNodeTreeFields as required would have no effect until such a check is added
// here.
bool verifyNodeTree(flatbuffers::Verifier& verifier, const flatbuffers::Table* tree, const OptionsSpecResolver& resolver) {
    if (!tree->VerifyTableStart(verifier)) {
        return false;
    }
    // Runs before the options are handled because it verifies the two class name strings that the
    // resolver is given below.
    for (const FieldSpec& field : kNodeTree.fields) {
        if (!verifyField(verifier, tree, field, resolver)) {
            return false;
        }
    }
    // Options are wrapped twice: field 2 of the node leads to a holder table, whose field 0 is the
    // actual options table. Either may be absent, and the node still passes.
    const flatbuffers::voffset_t optionsAt = slot(node_tree::options);
    if (!tree->VerifyOffset(verifier, optionsAt)) {
        return false;
    }
    if (const auto* holder = tree->GetPointer<const flatbuffers::Table*>(optionsAt)) {
        if (!holder->VerifyTableStart(verifier) || !holder->VerifyOffset(verifier, slot(0))) {
            return false;
        }
        if (const auto* data = holder->GetPointer<const flatbuffers::Table*>(slot(0))) {
            const TableView view(tree);
            // The classname and customClassName choose the spec. With no resolver, or when it
            // returns null, the opaque spec is used: the table's frame is checked but none of its
            // fields, so such options must not be read.
            const TableSpec* spec =
                resolver ? resolver(view.string(node_tree::classname), view.string(node_tree::customClassName)) : nullptr;
            if (!verifyTable(verifier, data, spec ? *spec : kOpaqueTable, resolver)) {
                return false;
            }
        }
        // Closes the nesting level opened for the holder; the call at the end closes the node's
        // own. A missing call would leave the depth count too high, and later tables could hit the
        // depth limit.
        if (!verifier.EndTable()) {
            return false;
        }
    }
    return verifier.EndTable();
}

}  // namespace layout_format

// Verifies a table in two passes, first the fields that are present and then those that must be.
// The pointer must not be null; callers with an optional table test it beforehand. A failure
// returns without EndTable, which is fine because the whole verification stops there.
bool verifyTable(flatbuffers::Verifier& verifier, const flatbuffers::Table* table, const TableSpec& spec,
                 const OptionsSpecResolver& resolver) {
    if (!table->VerifyTableStart(verifier)) {
        return false;
    }
    for (const FieldSpec& field : spec.fields) {
        if (!layout_format::verifyField(verifier, table, field, resolver)) {
            return false;
        }
    }
    // After every field is checked, so the switch a condition reads lies inside the buffer.
    for (const FieldSpec& field : spec.fields) {
        // A negative requiredWhen makes the field required outright. Otherwise it is the number of
        // a Bool field that switches the demand on: with requiredWhen 4, a missing field fails
        // only if field 4 is stored and nonzero, since an absent switch reads as 0.
        if (field.required && table->GetOptionalFieldOffset(slot(field.number)) == 0 &&
            (field.requiredWhen < 0 || table->GetField<uint8_t>(slot(field.requiredWhen), 0) != 0)) {
            return false;
        }
    }
    return verifier.EndTable();
}

namespace layout_format {

// Shared entry of both public verify functions. The error text is written only on failure and only
// if the caller passed a string; on success it keeps whatever it held.
bool verifyRoot(const uint8_t* data, size_t size, const TableSpec& spec, const OptionsSpecResolver& resolver,
                std::string* error) {
    auto fail = [error](const char* why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // The buffer starts with the root offset, so anything shorter than that offset can't be a
    // layout.
    if (data == nullptr || size < sizeof(flatbuffers::uoffset_t)) {
        return fail("too short for a layout file");
    }
    // Tested before the verifier is built, because FlatBuffers offsets can't span a buffer of this
    // size.
    if (size >= FLATBUFFERS_MAX_BUFFER_SIZE) {
        return fail("too large for a layout file");
    }
    // 64 nested tables at most, and 100,000 tables in all: a window of 300 nodes has about 1,500,
    // and a file whose lists name the same tables again and again would otherwise build a node
    // for every naming (a few kilobytes could ask for millions).
    flatbuffers::Verifier verifier(data, size, 64, kMaxTables);
    // Returns the root offset stored at the start, or 0 if it is invalid. A buffer beginning with
    // the bytes 16, 0, 0, 0 has its root table at data + 16. No file identifier is compared, so
    // the spec alone decides what is accepted.
    const flatbuffers::uoffset_t root = verifier.VerifyOffset(0);
    if (root == 0) {
        return fail("its root offset lies outside the file");
    }
    const auto* table = reinterpret_cast<const flatbuffers::Table*>(data + root);
    if (!verifyTable(verifier, table, spec, resolver)) {
        return fail("a table, string or list lies outside the file or is malformed");
    }
    return true;
}

}  // namespace layout_format

bool verifySceneFile(const uint8_t* data, size_t size, const OptionsSpecResolver& resolver, std::string* error) {
    return layout_format::verifyRoot(data, size, kSceneFile, resolver, error);
}

// Passes an empty resolver. If the spec contains node trees, as kSceneFile does, their options get
// only the opaque check, so use verifySceneFile when options will be read.
bool verifyBuffer(const uint8_t* data, size_t size, const TableSpec& spec, std::string* error) {
    return layout_format::verifyRoot(data, size, spec, {}, error);
}

// --- Reading -----------------------------------------------------------------------------------

std::string_view TableView::string(int field) const {
    // An absent table, an absent field and an empty string all give an empty view. Otherwise the
    // view points into the buffer, which must outlive it.
    if (!_table) {
        return {};
    }
    const auto* text = _table->GetPointer<const flatbuffers::String*>(slot(field));
    return text ? std::string_view(text->c_str(), text->size()) : std::string_view();
}

LayoutComponentValues readLayoutComponent(TableView options) {
    namespace f = layout_component;
    LayoutComponentValues values;
    values.positionXPercentEnabled = options.boolean(f::positionXPercentEnabled);
    values.positionYPercentEnabled = options.boolean(f::positionYPercentEnabled);
    values.positionXPercent = options.scalar<float>(f::positionXPercent, 0);
    values.positionYPercent = options.scalar<float>(f::positionYPercent, 0);
    values.sizeXPercentEnabled = options.boolean(f::sizeXPercentEnabled);
    values.sizeYPercentEnabled = options.boolean(f::sizeYPercentEnabled);
    values.sizeXPercent = options.scalar<float>(f::sizeXPercent, 0);
    values.sizeYPercent = options.scalar<float>(f::sizeYPercent, 0);
    values.stretchHorizontalEnabled = options.boolean(f::stretchHorizontalEnabled);
    values.stretchVerticalEnabled = options.boolean(f::stretchVerticalEnabled);
    values.horizontalEdge = options.string(f::horizontalEdge);
    values.verticalEdge = options.string(f::verticalEdge);
    values.leftMargin = options.scalar<float>(f::leftMargin, 0);
    values.rightMargin = options.scalar<float>(f::rightMargin, 0);
    values.topMargin = options.scalar<float>(f::topMargin, 0);
    values.bottomMargin = options.scalar<float>(f::bottomMargin, 0);
    return values;
}

// The fallbacks given here must equal the defaults in writeWidgetOptions, since the builder leaves
// out a value equal to its default. An alpha of 255 isn't stored and comes back as 255 only
// because the reader uses the same number.
WidgetOptionsValues readWidgetOptions(TableView options) {
    namespace f = widget_options;
    WidgetOptionsValues values;
    values.name = options.string(f::name);
    values.actionTag = options.scalar<int32_t>(f::actionTag, 0);
    // Struct fields fall back to the value the member was initialised with, so the defaults live
    // in WidgetOptionsValues.
    values.rotationSkew = options.structOr<RotationSkew>(f::rotationSkew, values.rotationSkew);
    values.zOrder = options.scalar<int32_t>(f::zOrder, 0);
    values.visible = options.boolean(f::visible, true);
    values.alpha = options.scalar<uint8_t>(f::alpha, 255);
    values.tag = options.scalar<int32_t>(f::tag, 0);
    values.position = options.structOr<Position>(f::position, values.position);
    values.scale = options.structOr<Scale>(f::scale, values.scale);
    values.anchorPoint = options.structOr<AnchorPoint>(f::anchorPoint, values.anchorPoint);
    values.color = options.structOr<ColorBytes>(f::color, values.color);
    values.size = options.structOr<SizeValue>(f::size, values.size);
    values.flipX = options.boolean(f::flipX);
    values.flipY = options.boolean(f::flipY);
    values.ignoreSize = options.boolean(f::ignoreSize);
    values.touchEnabled = options.boolean(f::touchEnabled);
    values.frameEvent = options.string(f::frameEvent);
    values.customProperty = options.string(f::customProperty);
    values.callBackType = options.string(f::callBackType);
    values.callBackName = options.string(f::callBackName);
    // Left unset when the table is absent, which keeps "no layout settings" apart from settings
    // that are all zero. The writer makes the same distinction.
    if (const TableView layout = options.table(f::layoutComponent)) {
        values.layoutComponent = readLayoutComponent(layout);
    }
    values.cascadeColorEnabled = options.boolean(f::cascadeColorEnabled);
    values.cascadeOpacityEnabled = options.boolean(f::cascadeOpacityEnabled);
    return values;
}

ResourceValues readResourceData(TableView resource) {
    ResourceValues values;
    values.path = resource.string(resource_data::path);
    values.plistFile = resource.string(resource_data::plistFile);
    values.resourceType = resource.scalar<int32_t>(resource_data::resourceType, 0);
    return values;
}

// --- Writing -----------------------------------------------------------------------------------

namespace layout_format {

// Booleans are stored as one byte and omitted when equal to the fallback. For visible, whose
// fallback is true, true stores nothing and false stores 0.
void addBool(flatbuffers::FlatBufferBuilder& builder, int field, bool value, bool fallback = false) {
    builder.AddElement<uint8_t>(slot(field), value ? 1 : 0, fallback ? 1 : 0);
}

}  // namespace layout_format

flatbuffers::Offset<flatbuffers::Table> writeLayoutComponentOptions(flatbuffers::FlatBufferBuilder& builder,
                                                                    const LayoutComponentValues& values) {
    namespace f = layout_component;
    using layout_format::addBool;
    // FlatBuffers can't create a string while a table is being built, so strings come before
    // StartTable. An empty edge text is stored as well, as a string of length zero.
    const auto horizontal = builder.CreateString(values.horizontalEdge);
    const auto vertical = builder.CreateString(values.verticalEdge);
    const auto start = builder.StartTable();
    addBool(builder, f::positionXPercentEnabled, values.positionXPercentEnabled);
    addBool(builder, f::positionYPercentEnabled, values.positionYPercentEnabled);
    builder.AddElement<float>(slot(f::positionXPercent), values.positionXPercent, 0.0f);
    builder.AddElement<float>(slot(f::positionYPercent), values.positionYPercent, 0.0f);
    addBool(builder, f::sizeXPercentEnabled, values.sizeXPercentEnabled);
    addBool(builder, f::sizeYPercentEnabled, values.sizeYPercentEnabled);
    builder.AddElement<float>(slot(f::sizeXPercent), values.sizeXPercent, 0.0f);
    builder.AddElement<float>(slot(f::sizeYPercent), values.sizeYPercent, 0.0f);
    addBool(builder, f::stretchHorizontalEnabled, values.stretchHorizontalEnabled);
    addBool(builder, f::stretchVerticalEnabled, values.stretchVerticalEnabled);
    builder.AddOffset(slot(f::horizontalEdge), horizontal);
    builder.AddOffset(slot(f::verticalEdge), vertical);
    builder.AddElement<float>(slot(f::leftMargin), values.leftMargin, 0.0f);
    builder.AddElement<float>(slot(f::rightMargin), values.rightMargin, 0.0f);
    builder.AddElement<float>(slot(f::topMargin), values.topMargin, 0.0f);
    builder.AddElement<float>(slot(f::bottomMargin), values.bottomMargin, 0.0f);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Must not be called while the builder has another table open. With withCallbacks false the two
// callback fields are left out, and readWidgetOptions then returns empty texts for them.
flatbuffers::Offset<flatbuffers::Table> writeWidgetOptions(flatbuffers::FlatBufferBuilder& builder,
                                                           const WidgetOptionsValues& values, bool withCallbacks) {
    namespace f = widget_options;
    using layout_format::addBool;
    const auto name = builder.CreateString(values.name);
    const auto frameEvent = builder.CreateString(values.frameEvent);
    const auto customProperty = builder.CreateString(values.customProperty);
    flatbuffers::Offset<flatbuffers::String> callBackType;
    flatbuffers::Offset<flatbuffers::String> callBackName;
    if (withCallbacks) {
        callBackType = builder.CreateString(values.callBackType);
        callBackName = builder.CreateString(values.callBackName);
    }
    flatbuffers::Offset<flatbuffers::Table> layout;
    // The nested table has to be finished before this one starts; its offset stays null when there
    // are no layout values.
    if (values.layoutComponent) {
        layout = writeLayoutComponentOptions(builder, *values.layoutComponent);
    }
    const auto start = builder.StartTable();
    builder.AddOffset(slot(f::name), name);
    builder.AddElement<int32_t>(slot(f::actionTag), values.actionTag, 0);
    // Structs have no default to compare with, so they are written even when they hold their
    // initial values.
    builder.AddStruct(slot(f::rotationSkew), &values.rotationSkew);
    builder.AddElement<int32_t>(slot(f::zOrder), values.zOrder, 0);
    addBool(builder, f::visible, values.visible, true);
    builder.AddElement<uint8_t>(slot(f::alpha), values.alpha, 255);
    builder.AddElement<int32_t>(slot(f::tag), values.tag, 0);
    builder.AddStruct(slot(f::position), &values.position);
    builder.AddStruct(slot(f::scale), &values.scale);
    builder.AddStruct(slot(f::anchorPoint), &values.anchorPoint);
    builder.AddStruct(slot(f::color), &values.color);
    builder.AddStruct(slot(f::size), &values.size);
    addBool(builder, f::flipX, values.flipX);
    addBool(builder, f::flipY, values.flipY);
    addBool(builder, f::ignoreSize, values.ignoreSize);
    addBool(builder, f::touchEnabled, values.touchEnabled);
    builder.AddOffset(slot(f::frameEvent), frameEvent);
    builder.AddOffset(slot(f::customProperty), customProperty);
    if (withCallbacks) {
        builder.AddOffset(slot(f::callBackType), callBackType);
        builder.AddOffset(slot(f::callBackName), callBackName);
    }
    // The null offset from above means there were no layout values, and the field is left out so
    // that it reads back as unset.
    if (!layout.IsNull()) {
        builder.AddOffset(slot(f::layoutComponent), layout);
    }
    addBool(builder, f::cascadeColorEnabled, values.cascadeColorEnabled);
    addBool(builder, f::cascadeOpacityEnabled, values.cascadeOpacityEnabled);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Takes strings already created in the same builder, so several resources can share one copy of a
// path. A null offset leaves that field out.
flatbuffers::Offset<flatbuffers::Table> writeResourceData(flatbuffers::FlatBufferBuilder& builder,
                                                          flatbuffers::Offset<flatbuffers::String> path,
                                                          flatbuffers::Offset<flatbuffers::String> plistFile,
                                                          int32_t resourceType) {
    const auto start = builder.StartTable();
    builder.AddOffset(slot(resource_data::path), path);
    builder.AddOffset(slot(resource_data::plistFile), plistFile);
    builder.AddElement<int32_t>(slot(resource_data::resourceType), resourceType, 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Creates both strings first, because the overload it calls opens the table at once.
flatbuffers::Offset<flatbuffers::Table> writeResourceData(flatbuffers::FlatBufferBuilder& builder,
                                                          const ResourceValues& values) {
    const auto path = builder.CreateString(values.path);
    const auto plist = builder.CreateString(values.plistFile);
    return writeResourceData(builder, path, plist, values.resourceType);
}

// Wraps the options in the holder table that verifyNodeTree expects between a node and its
// options, with field 0 as the only field.
flatbuffers::Offset<flatbuffers::Table> writeNodeOptionsOnly(flatbuffers::FlatBufferBuilder& builder,
                                                             flatbuffers::Offset<flatbuffers::Table> nodeOptions) {
    const auto start = builder.StartTable();
    builder.AddOffset(slot(0), nodeOptions);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Type names --------------------------------------------------------------------------------

std::string_view widgetTypeName(std::string_view typeName) {
    // Names are compared exactly and replaced once: "TextArea" gives "Text". An unknown name is
    // returned as the caller's own view, so the result then lives only as long as the input.
    static constexpr std::pair<std::string_view, std::string_view> kOlderNames[] = {
        {"Panel", "Layout"},         {"Label", "Text"},          {"TextArea", "Text"},
        {"TextButton", "Button"},    {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    for (const auto& [older, widget] : kOlderNames) {
        if (typeName == older) {
            return widget;
        }
    }
    return typeName;
}

// --- Versions ----------------------------------------------------------------------------------

int32_t versionNumber(std::string_view version) {
    int piece = 0;
    size_t at = 0;
    // The bound includes the end because a trailing dot leaves at equal to the size; find then
    // reports no dot and the loop stops.
    while (at <= version.size()) {
        const size_t dot = version.find('.', at);
        const size_t end = dot == std::string_view::npos ? version.size() : dot;
        if (end > at) {
            ++piece;
            if (piece == 3) {
                // Copied because strtoll needs a terminated string and a view isn't necessarily
                // one.
                const std::string text(version.substr(at, end - at));
                const long long number = std::strtoll(text.c_str(), nullptr, 10);
                // Parsing stops at the first character that isn't a digit, so "7b" gives 7 and
                // "beta" gives 0. Larger numbers are held to the int32_t range: 9999999999 becomes
                // 2147483647 instead of wrapping.
                return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
            }
        }
        if (dot == std::string_view::npos) {
            break;
        }
        at = dot + 1;
    }
    return 0;
}

}  // namespace studio::format
