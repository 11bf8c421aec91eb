// Options tables built in memory from a reader's field list, for the tests of what a reader does
// with fields left out and of what the verifier refuses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "studio/LayoutFormat.h"

namespace studiotest {

// A finished buffer whose root is an options table holding the `present` fields of `spec`, each an
// empty string, an empty table or a zero struct as its kind asks, and the `trueFlags` bool fields
// set to true.
inline std::vector<uint8_t> tableWith(const studio::format::TableSpec& spec, const std::vector<int>& present,
                                      const std::vector<int>& trueFlags = {}) {
    namespace format = studio::format;
    auto has = [](const std::vector<int>& list, int field) { return std::find(list.begin(), list.end(), field) != list.end(); };
    flatbuffers::FlatBufferBuilder builder;
    std::vector<std::pair<int, flatbuffers::uoffset_t>> offsets;
    for (const format::FieldSpec& field : spec.fields) {
        if (!has(present, field.number)) {
            continue;
        }
        if (field.kind == format::FieldKind::String) {
            offsets.emplace_back(field.number, builder.CreateString("").o);
        } else if (field.kind == format::FieldKind::Table) {
            const auto start = builder.StartTable();
            offsets.emplace_back(field.number, builder.EndTable(start));
        } else if (field.kind == format::FieldKind::TableList) {
            offsets.emplace_back(field.number, builder.CreateVector(std::vector<flatbuffers::Offset<void>>()).o);
        }
    }
    const auto start = builder.StartTable();
    for (const auto& [number, offset] : offsets) {
        builder.AddOffset(format::slot(number), flatbuffers::Offset<void>(offset));
    }
    const format::CapInsets zero;
    for (const format::FieldSpec& field : spec.fields) {
        if (has(present, field.number) && field.kind == format::FieldKind::Struct) {
            builder.AddStruct(format::slot(field.number), &zero);  // every struct here fits in 16 bytes
        }
    }
    for (int flag : trueFlags) {
        builder.AddElement<uint8_t>(format::slot(flag), 1, 0);
    }
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

inline const flatbuffers::Table* rootTable(const std::vector<uint8_t>& buffer) {
    return flatbuffers::GetRoot<flatbuffers::Table>(buffer.data());
}

// Whether such a table passes the verifier against `spec`.
inline bool verifiesWith(const studio::format::TableSpec& spec, const std::vector<int>& present,
                         const std::vector<int>& trueFlags = {}) {
    const std::vector<uint8_t> buffer = tableWith(spec, present, trueFlags);
    flatbuffers::Verifier verifier(buffer.data(), buffer.size());
    return studio::format::verifyTable(verifier, rootTable(buffer), spec, nullptr);
}

}  // namespace studiotest
