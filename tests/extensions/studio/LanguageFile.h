// The bytes of a language file of localized layout texts, written with the FlatBuffers builder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "studio/LayoutFormat.h"

namespace studiotest {

// Items in order; an item whose text is null-marked (`withText` false) leaves its text out.
struct LanguageItem {
    std::string key;
    std::string text;
    bool withKey = true;
    bool withText = true;
};

inline std::string languageFile(const std::vector<LanguageItem>& items, bool withList = true) {
    namespace fmt = studio::format;
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<flatbuffers::Table>> offsets;
    for (const LanguageItem& item : items) {
        const auto key = builder.CreateString(item.key);
        const auto text = builder.CreateString(item.text);
        const auto start = builder.StartTable();
        if (item.withKey) {
            builder.AddOffset(fmt::slot(fmt::language_item::key), key);
        }
        if (item.withText) {
            builder.AddOffset(fmt::slot(fmt::language_item::text), text);
        }
        offsets.emplace_back(builder.EndTable(start));
    }
    const auto list = builder.CreateVector(offsets);
    const auto start = builder.StartTable();
    if (withList) {
        builder.AddOffset(fmt::slot(fmt::language_file::items), list);
    }
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
}

}  // namespace studiotest
