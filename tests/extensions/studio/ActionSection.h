// Layout files holding only an action section, written with the FlatBuffers builder table by
// table, so that a test can leave out any field the loader must find.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "studio/LayoutFormat.h"

namespace studiotest {

class ActionSection {
public:
    using Table = flatbuffers::Offset<flatbuffers::Table>;

    flatbuffers::FlatBufferBuilder builder;

    // Easing data; no type leaves the field out.
    Table easing(std::optional<int32_t> type, const std::vector<studio::format::Vec2Value>& points) {
        const auto list = builder.CreateVectorOfStructs(points);
        const auto start = builder.StartTable();
        if (type) {
            builder.AddElement<int32_t>(studio::format::slot(0), *type, INT32_MIN);
        }
        builder.AddOffset(studio::format::slot(1), list);
        return Table(builder.EndTable(start));
    }

    // A typed frame table: index and tween (left out when not given), then what `values` adds.
    template <typename AddValues>
    Table frame(int32_t index, std::optional<bool> tween, AddValues values) {
        const auto start = builder.StartTable();
        builder.AddElement<int32_t>(studio::format::slot(0), index, INT32_MIN);
        if (tween) {
            builder.AddElement<uint8_t>(studio::format::slot(1), *tween ? 1 : 0, 2);
        }
        values(builder);
        return Table(builder.EndTable(start));
    }

    // A frame holding one 2-float struct (point and scale frames), with optional easing.
    Table vec2Frame(int32_t index, float x, float y, Table easing = 0, std::optional<bool> tween = std::nullopt) {
        return frame(index, tween, [&](flatbuffers::FlatBufferBuilder& b) {
            const studio::format::Vec2Value value{x, y};
            b.AddStruct(studio::format::slot(2), &value);
            if (!easing.IsNull()) {
                b.AddOffset(studio::format::slot(3), easing);
            }
        });
    }
    Table intFrame(int32_t index, int32_t value, Table easing = 0) {
        return frame(index, std::nullopt, [&](flatbuffers::FlatBufferBuilder& b) {
            b.AddElement<int32_t>(studio::format::slot(2), value, INT32_MIN);
            if (!easing.IsNull()) {
                b.AddOffset(studio::format::slot(3), easing);
            }
        });
    }
    Table colorFrame(int32_t index, uint8_t r, uint8_t g, uint8_t b) {
        return frame(index, std::nullopt, [&](flatbuffers::FlatBufferBuilder& fb) {
            const studio::format::ColorBytes value{255, r, g, b};
            fb.AddStruct(studio::format::slot(2), &value);
        });
    }

    // A frame slot holding `typed` in field `field`.
    Table slot(int field, Table typed) {
        const auto start = builder.StartTable();
        if (!typed.IsNull()) {
            builder.AddOffset(studio::format::slot(field), typed);
        }
        return Table(builder.EndTable(start));
    }

    Table timeline(const std::string& property, int32_t tag, const std::vector<Table>& slots, bool withFrames = true) {
        const auto name = builder.CreateString(property);
        const auto frames = builder.CreateVector(slots);
        const auto start = builder.StartTable();
        builder.AddOffset(studio::format::slot(0), name);
        builder.AddElement<int32_t>(studio::format::slot(1), tag, INT32_MIN);
        if (withFrames) {
            builder.AddOffset(studio::format::slot(2), frames);
        }
        return Table(builder.EndTable(start));
    }

    // The finished file: an action of `duration` frames (speed left out when not given), its
    // timelines and the named ranges.
    std::vector<uint8_t> finish(int32_t duration, std::optional<float> speed, const std::vector<Table>& timelines,
                                const std::vector<std::tuple<std::string, int32_t, int32_t>>& ranges = {}) {
        const auto list = builder.CreateVector(timelines);
        const auto action = builder.StartTable();
        builder.AddElement<int32_t>(studio::format::slot(0), duration, INT32_MIN);
        if (speed) {
            builder.AddElement<float>(studio::format::slot(1), *speed, -1.0f);
        }
        builder.AddOffset(studio::format::slot(2), list);
        const Table actionTable(builder.EndTable(action));
        std::vector<Table> infos;
        for (const auto& [name, first, last] : ranges) {
            const auto text = builder.CreateString(name);
            const auto start = builder.StartTable();
            builder.AddOffset(studio::format::slot(0), text);
            builder.AddElement<int32_t>(studio::format::slot(1), first, INT32_MIN);
            builder.AddElement<int32_t>(studio::format::slot(2), last, INT32_MIN);
            infos.emplace_back(builder.EndTable(start));
        }
        const auto infoList = builder.CreateVector(infos);
        const auto root = builder.StartTable();
        builder.AddOffset(studio::format::slot(studio::format::scene_file::action), actionTable);
        builder.AddOffset(studio::format::slot(studio::format::scene_file::animationList), infoList);
        builder.Finish(Table(builder.EndTable(root)));
        return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
    }
};

}  // namespace studiotest
