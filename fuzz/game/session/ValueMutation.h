// What the document-mutating fuzz targets share: every value of a JSON document with the object
// holding it, and the changes they make to one value, so an input stays a whole document the
// readers go deep into.
#pragma once

#include "base/JsonReader.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

// libFuzzer's byte mutator; absent when the corpus driver runs the seeds, which never mutates.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace vdl::fuzz {

// The numbers a hostile file tries first: the edges of every type the readers convert to.
inline constexpr double kExtremes[] = {0.0, -1.0, 1e308, -1e308, 3e38, 1e38, -3.5e38, 2147483647.0, -2147483648.0,
    4294967295.0, 4294967296.0, 16777217.0, 1e-45, std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity()};

// One value of a document, with the object holding it as a member (null for array elements and
// the root).
struct Place {
    rapidjson::Value* value;
    rapidjson::Value* object;
    std::string key;
};

// Every value under `value`, parents before their members.
inline void collectPlaces(rapidjson::Value& value, rapidjson::Value* object, const std::string& key,
    std::vector<Place>& places)
{
    places.push_back({&value, object, key});
    if (value.IsObject()) {
        for (auto& member : value.GetObject())
            collectPlaces(member.value, &value, member.name.GetString(), places);
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray())
            collectPlaces(element, nullptr, std::string(), places);
    }
}

// The common changes of one value: a number to an extreme, the member removed, a value of
// another kind. `kind` chooses among them (0-1, 2, 3).
inline void changeValue(Place& place, unsigned kind, rapidjson::Document::AllocatorType& allocator,
    std::mt19937& random)
{
    switch (kind) {
    case 0:
    case 1:
        place.value->SetDouble(kExtremes[random() % std::size(kExtremes)]);
        return;
    case 2:
        if (place.object != nullptr)
            place.object->RemoveMember(place.key.c_str());
        return;
    default:
        switch (random() % 4) {
        case 0:
            place.value->SetNull();
            break;
        case 1:
            place.value->SetString("x", allocator);
            break;
        case 2:
            place.value->SetArray();
            break;
        default:
            place.value->SetObject();
            break;
        }
        return;
    }
}

// libFuzzer's custom mutator around `mutate` (a change of one value of a parsed object
// document): the document written again in place, or the byte mutator's change when the input is
// no document (yet).
template <typename Mutate>
size_t mutateDocument(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, Mutate mutate)
{
    rapidjson::Document document;
    const bool parsed = bool(ax::json::parseDocument(document, reinterpret_cast<const char*>(data), size));
    std::mt19937 random(seed);
    if (!parsed || !document.IsObject() || !mutate(document, random))
        return LLVMFuzzerMutate != nullptr ? LLVMFuzzerMutate(data, size, maxSize) : size;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
        rapidjson::kWriteNanAndInfFlag>
        writer(text);
    document.Accept(writer);
    if (text.GetSize() > maxSize)
        return size;
    std::memcpy(data, text.GetString(), text.GetSize());
    return text.GetSize();
}

} // namespace vdl::fuzz
