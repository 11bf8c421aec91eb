#include "utils/JsonDepth.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

namespace vdl::utils {

std::string tooDeepJsonReason()
{
    return "Nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
}

TextPosition textPosition(std::string_view text, std::size_t offset)
{
    TextPosition position;
    if (offset > text.size())
        return position;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.col = 0;
        } else {
            ++position.col;
        }
    }
    return position;
}

std::string JsonParseResult::reason() const
{
    return tooDeep ? tooDeepJsonReason() : std::string(rapidjson::GetParseError_En(code));
}

namespace json_depth {

// Fills a document from the bounded parse; Populate moves the root into place on success.
struct BoundedDocumentParse {
    const char* text;
    std::size_t length;
    JsonParseResult& result;

    bool operator()(rapidjson::Document& document)
    {
        rapidjson::MemoryStream bytes(text, length);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        DepthLimitedHandler<rapidjson::Document> handler(document);
        rapidjson::Reader reader;
        const rapidjson::ParseResult parsed = reader.Parse(stream, handler);
        result.code = parsed.Code();
        result.offset = parsed.Offset();
        result.tooDeep = handler.tooDeep();
        return !parsed.IsError();
    }
};

} // namespace json_depth

JsonParseResult parseJsonDocument(rapidjson::Document& document, const char* text, std::size_t length)
{
    JsonParseResult result;
    json_depth::BoundedDocumentParse parse{text != nullptr ? text : "", text != nullptr ? length : 0, result};
    document.Populate(parse);
    if (!result)
        document.SetNull();
    return result;
}

} // namespace vdl::utils
