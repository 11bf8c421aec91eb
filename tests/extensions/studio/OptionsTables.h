// Helpers of the reader tests: options tables built field by field and checked by the verifier,
// and the comparison of the common widget state of a loaded widget with one built in code.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "studio/LayoutFormat.h"
#include "ui/Widget.h"

namespace studiotest {

inline void expectSameWidget(const ax::ui::Widget& loaded, const ax::ui::Widget& built) {
    EXPECT_EQ(loaded.getName(), built.getName());
    EXPECT_EQ(loaded.getPosition(), built.getPosition());
    EXPECT_EQ(loaded.getAnchorPoint(), built.getAnchorPoint());
    EXPECT_EQ(loaded.getContentSize(), built.getContentSize());
    EXPECT_EQ(loaded.getColor(), built.getColor());
    EXPECT_EQ(loaded.getOpacity(), built.getOpacity());
    EXPECT_EQ(loaded.isIgnoringSize(), built.isIgnoringSize());
}

inline std::vector<int> without(std::vector<int> fields, int field) {
    fields.erase(std::find(fields.begin(), fields.end(), field));
    return fields;
}

// Whether an options table holding the `present` fields (each an empty string, empty table or
// zero struct as its kind asks) and the bool fields `flagsOn` set passes the verifier against a
// reader's field list.
inline bool verifiesWith(const studio::format::TableSpec& spec, const std::vector<int>& present,
                         const std::vector<int>& flagsOn) {
    namespace format = studio::format;
    auto wanted = [&](int number) { return std::find(present.begin(), present.end(), number) != present.end(); };
    flatbuffers::FlatBufferBuilder builder;
    std::vector<std::pair<int, flatbuffers::uoffset_t>> offsets;
    for (const format::FieldSpec& field : spec.fields) {
        if (!wanted(field.number)) {
            continue;
        }
        if (field.kind == format::FieldKind::String) {
            offsets.emplace_back(field.number, builder.CreateString("").o);
        } else if (field.kind == format::FieldKind::Table) {
            const auto start = builder.StartTable();
            offsets.emplace_back(field.number, builder.EndTable(start));
        }
    }
    const auto start = builder.StartTable();
    for (const auto& [number, offset] : offsets) {
        builder.AddOffset(format::slot(number), flatbuffers::Offset<void>(offset));
    }
    const format::CapInsets zero;
    for (const format::FieldSpec& field : spec.fields) {
        if (wanted(field.number) && field.kind == format::FieldKind::Struct) {
            builder.AddStruct(format::slot(field.number), &zero);  // every struct here fits in 16 bytes
        }
    }
    for (int flag : flagsOn) {
        builder.AddElement<uint8_t>(format::slot(flag), 1, 0);
    }
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    return format::verifyTable(verifier, table, spec, nullptr);
}

}  // namespace studiotest
