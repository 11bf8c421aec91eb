/*
 * Turns the key frames of an XML animation into FlatBuffers tables, addressing fields by the slot
 * numbers of studio::format. writeActionSection matches each element of a timeline against kKinds,
 * lets keyFrame write its typed table, and wraps that in a frame table with one slot filled.
 * FlatBuffers allows no string, vector or other table to be started while a table is open, so the
 * work goes from the inside out: children first, then a parent that holds their offsets. All of it
 * lands in the caller's builder, which stays unfinished here.
 */
#include "ActionSectionWriter.h"

#include <string_view>
#include <vector>

#include "studio/LayoutFormat.h"
#include "studio/NodeReader.h"
#include "studio/WidgetReaders.h"

namespace layoutc {

namespace action_section_writer {

namespace format = studio::format;
using Table = flatbuffers::Offset<flatbuffers::Table>;
using studio::xml::floatAttribute;

// The fallback stands in only for a missing attribute; one that is present goes through toInt
// whatever its text.
int32_t intOf(pugi::xml_node element, const char* name, int32_t fallback = 0) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? studio::xml::toInt(attribute.value()) : fallback;
}

// A missing attribute reads as an empty string in pugixml, and that is what toFloat then gets.
float floatOf(pugi::xml_node element, const char* name) { return studio::xml::toFloat(element.attribute(name).value()); }

// The slot of each key-frame element, and how its value is written.
struct FrameKind {
    std::string_view element;
    // Serves twice: as the field of the frame table that holds the typed table, and as the value
    // keyFrame switches on.
    int slot;
};
// Names match exactly, with case. A new kind of frame needs an entry here and a case in keyFrame;
// an element not listed here fails the whole section.
constexpr FrameKind kKinds[] = {
    {"PointFrame", format::frame_slot::pointFrame},     {"ScaleFrame", format::frame_slot::scaleFrame},
    {"ColorFrame", format::frame_slot::colorFrame},     {"TextureFrame", format::frame_slot::textureFrame},
    {"EventFrame", format::frame_slot::eventFrame},     {"IntFrame", format::frame_slot::intFrame},
    {"BoolFrame", format::frame_slot::boolFrame},       {"InnerActionFrame", format::frame_slot::innerActionFrame},
    {"BlendFuncFrame", format::frame_slot::blendFrame},
};

// Returns a null offset when the element has no EasingData. EasingData without points still gives
// a table, with an empty list.
Table easing(pugi::xml_node element, flatbuffers::FlatBufferBuilder& b) {
    const pugi::xml_node data = element.child("EasingData");
    if (!data) {
        return 0;
    }
    std::vector<format::Vec2Value> points;
    for (pugi::xml_node point : data.child("Points").children("PointF")) {
        points.push_back({floatOf(point, "X"), floatOf(point, "Y")});
    }
    const auto list = b.CreateVectorOfStructs(points);
    const auto start = b.StartTable();
    if (data.attribute("Type")) {
        // FlatBuffers leaves out a field equal to its default. INT32_MIN as the default means that
        // a written Type of 0 is still stored, apart from a missing one.
        b.AddElement<int32_t>(format::slot(format::easing_data::type), intOf(data, "Type"), INT32_MIN);
    }
    b.AddOffset(format::slot(format::easing_data::points), list);
    return Table(b.EndTable(start));
}

// Takes the three names or a plain number: "SingleFrame" and "2" both name the value 2, and a
// missing attribute gives 0.
int32_t innerActionType(pugi::xml_node element) {
    const std::string_view type = element.attribute("InnerActionType").value();
    if (type == "LoopAction") return 0;
    if (type == "NoLoopAction") return 1;
    if (type == "SingleFrame") return 2;
    return intOf(element, "InnerActionType");
}

// The typed table of one key frame, or null for an element that is no key frame.
Table keyFrame(pugi::xml_node element, int slot, flatbuffers::FlatBufferBuilder& b) {
    namespace kf = format::key_frame;
    // What lives outside the table is written first.
    const Table eased = slot == format::frame_slot::blendFrame ? Table(0) : easing(element, b);
    // These two stay null for the slots that do not use them. The conditions below have to agree
    // with the cases of the switch, which add the offsets.
    flatbuffers::Offset<flatbuffers::String> text;
    Table resource;
    if (slot == format::frame_slot::eventFrame) {
        text = b.CreateString(element.attribute("Value").value());
    } else if (slot == format::frame_slot::innerActionFrame) {
        text = b.CreateString(element.attribute("CurrentAnimationName").value());
    } else if (slot == format::frame_slot::textureFrame) {
        const pugi::xml_node file = element.child("TextureFile");
        resource = format::writeResourceData(
            b, {file.attribute("Path").value(), file.attribute("Plist").value(),
                studio::widget_images::resourceTypeFromText(file.attribute("Type").value())});
    }
    const auto start = b.StartTable();
    b.AddElement<int32_t>(format::slot(kf::frameIndex), intOf(element, "FrameIndex"), 0);
    if (element.attribute("Tween")) {
        // The default of 2 equals neither 0 nor 1, so both written values are stored and a missing
        // Tween stays recognisable.
        b.AddElement<uint8_t>(format::slot(kf::tween), studio::xml::isTrue(element.attribute("Tween")) ? 1 : 0, 2);
    }
    // An inner action frame keeps its easing in a field of its own, so its case changes this
    // before the offset is added at the end.
    int easingField = kf::easing;
    switch (slot) {
        case format::frame_slot::pointFrame:
        case format::frame_slot::scaleFrame: {
            const format::Vec2Value value{floatOf(element, "X"), floatOf(element, "Y")};
            // A struct is copied into the table at once, so the address of a local is enough.
            b.AddStruct(format::slot(kf::value), &value);
            break;
        }
        case format::frame_slot::colorFrame: {
            const pugi::xml_node color = element.child("Color");
            const format::ColorBytes value{studio::xml::byteAttribute(color, "A"), studio::xml::byteAttribute(color, "R"),
                                           studio::xml::byteAttribute(color, "G"), studio::xml::byteAttribute(color, "B")};
            b.AddStruct(format::slot(kf::value), &value);
            break;
        }
        case format::frame_slot::textureFrame:
            b.AddOffset(format::slot(kf::value), resource);
            break;
        case format::frame_slot::eventFrame:
            b.AddOffset(format::slot(kf::value), text);
            break;
        case format::frame_slot::intFrame:
            b.AddElement<int32_t>(format::slot(kf::value), intOf(element, "Value"), 0);
            break;
        case format::frame_slot::boolFrame:
            // A missing Value counts as true. True is also the default, so only false takes up a
            // field.
            b.AddElement<uint8_t>(format::slot(kf::value),
                                  !element.attribute("Value") || studio::xml::isTrue(element.attribute("Value")) ? 1 : 0, 1);
            break;
        case format::frame_slot::innerActionFrame:
            b.AddElement<int32_t>(format::slot(format::inner_action_frame::innerActionType), innerActionType(element), 0);
            b.AddOffset(format::slot(format::inner_action_frame::currentAnimationName), text);
            b.AddElement<int32_t>(format::slot(format::inner_action_frame::singleFrameIndex),
                                  intOf(element, "SingleFrameIndex"), 0);
            easingField = format::inner_action_frame::easing;
            break;
        case format::frame_slot::blendFrame: {
            // The values 1 and 0x0303 apply only when the attribute is missing; a written 0 is
            // kept.
            const format::BlendFunc value{intOf(element, "Src", 1), intOf(element, "Dst", 0x0303)};
            b.AddStruct(format::slot(kf::value), &value);
            break;
        }
        default:
            break;
    }
    if (!eased.IsNull()) {
        b.AddOffset(format::slot(easingField), eased);
    }
    return Table(b.EndTable(start));
}

}  // namespace action_section_writer

// Fills `written` only as it goes: on failure the builder still holds the tables made so far, so
// the caller has to give up the whole buffer.
bool writeActionSection(pugi::xml_node animation, pugi::xml_node animationList, flatbuffers::FlatBufferBuilder& b,
                        ActionSection& written, std::string* error) {
    using namespace action_section_writer;
    std::vector<Table> timelines;
    for (pugi::xml_node timeline : animation.children("Timeline")) {
        std::vector<Table> slots;
        for (pugi::xml_node element : timeline.children()) {
            // Text and other nodes that are no elements may stand between the frames and are
            // passed over.
            if (element.type() != pugi::node_element) {
                continue;
            }
            const FrameKind* kind = nullptr;
            for (const FrameKind& k : kKinds) {
                if (k.element == element.name()) {
                    kind = &k;
                }
            }
            if (!kind) {
                *error = std::string("a timeline holds <") + element.name() + ">, which is no key frame";
                return false;
            }
            const Table typed = keyFrame(element, kind->slot, b);
            // The wrapper has exactly one field set, and which one it is tells the type of the
            // frame inside.
            const auto start = b.StartTable();
            b.AddOffset(format::slot(kind->slot), typed);
            slots.emplace_back(b.EndTable(start));
        }
        const auto property = b.CreateString(timeline.attribute("Property").value());
        const auto frames = b.CreateVector(slots);
        const auto start = b.StartTable();
        b.AddOffset(format::slot(format::timeline_table::property), property);
        b.AddElement<int32_t>(format::slot(format::timeline_table::actionTag), intOf(timeline, "ActionTag"), 0);
        b.AddOffset(format::slot(format::timeline_table::frames), frames);
        timelines.emplace_back(b.EndTable(start));
    }
    const auto list = b.CreateVector(timelines);
    const auto start = b.StartTable();
    b.AddElement<int32_t>(format::slot(format::node_action::duration), intOf(animation, "Duration"), 0);
    if (animation.attribute("Speed")) {
        // A Speed of 0 equals the default, so it leaves no field, just as a missing attribute
        // does.
        b.AddElement<float>(format::slot(format::node_action::speed), floatOf(animation, "Speed"), 0.0f);
    }
    b.AddOffset(format::slot(format::node_action::timelines), list);
    written.action = Table(b.EndTable(start));

    std::vector<Table> infos;
    // A null animationList has no children, so it gives an empty vector and not a null offset.
    for (pugi::xml_node info : animationList.children("AnimationInfo")) {
        const auto name = b.CreateString(info.attribute("Name").value());
        const auto infoStart = b.StartTable();
        b.AddOffset(format::slot(format::animation_info::name), name);
        b.AddElement<int32_t>(format::slot(format::animation_info::startIndex), intOf(info, "StartIndex"), 0);
        b.AddElement<int32_t>(format::slot(format::animation_info::endIndex), intOf(info, "EndIndex"), 0);
        infos.emplace_back(b.EndTable(infoStart));
    }
    written.animationList = b.CreateVector(infos);
    return true;
}

}  // namespace layoutc
