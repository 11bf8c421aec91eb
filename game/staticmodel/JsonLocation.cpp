// Locating a value of a parsed document in its text.
//
// RapidJSON keeps members and elements in document order, so the values of the tree, visited in
// pre-order, correspond one to one with the value events of a SAX pass over the same text. The
// target's ordinal in the tree walk is therefore the ordinal of the value event that starts it;
// a second, SAX-only pass finds that event and the stream offset at it. This runs only when a
// document is being refused, so the second parse costs nothing on the good path.
#include "staticmodel/JsonLocation.h"

#include "base/JsonReader.h"
#include "utils/JsonDepth.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <optional>

namespace staticmodel {

namespace {

bool findOrdinal(const rapidjson::Value& value, const rapidjson::Value* target, std::size_t& counter)
{
    if (&value == target)
        return true;
    ++counter;
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it)
            if (findOrdinal(it->value, target, counter))
                return true;
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray())
            if (findOrdinal(element, target, counter))
                return true;
    }
    return false;
}

// Counts value events and remembers the stream offset at the wanted one.
struct OrdinalFinder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, OrdinalFinder> {
    const rapidjson::StringStream* stream = nullptr;
    std::size_t wanted = 0;
    std::size_t seen = 0;
    std::optional<std::size_t> offset;
    std::size_t tokenLength = 0;

    bool value(std::size_t startAdjust)
    {
        if (seen++ == wanted) {
            std::size_t at = stream->Tell();
            offset = at >= startAdjust ? at - startAdjust : 0;
            return false; // found: stop the parse
        }
        return true;
    }
    bool Default() { return value(0); }
    bool StartObject() { return value(1); }
    bool StartArray() { return value(1); }
    bool Key(const char*, rapidjson::SizeType, bool) { return true; }
    bool EndObject(rapidjson::SizeType) { return true; }
    bool EndArray(rapidjson::SizeType) { return true; }
};

} // namespace

JsonLocation locationOfOffset(std::string_view text, std::size_t offset)
{
    const vdl::utils::TextPosition position = vdl::utils::textPosition(text, offset);
    return {position.line, position.col};
}

JsonLocation locateJsonValue(std::string_view text, const rapidjson::Value& root, const rapidjson::Value* target)
{
    std::size_t ordinal = 0;
    if (!target || !findOrdinal(root, target, ordinal))
        return {};
    std::string copy(text); // the SAX reader wants a terminated text
    rapidjson::StringStream stream(copy.c_str());
    OrdinalFinder finder;
    finder.stream = &stream;
    finder.wanted = ordinal;
    ax::json::parse(stream, finder);
    return finder.offset ? locationOfOffset(text, *finder.offset) : JsonLocation{};
}

} // namespace staticmodel
