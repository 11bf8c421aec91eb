/*
 * Parses JSON text, checks that it fits the format's limits, and lays it out as an 88-byte header
 * followed by a body that is either stored or zlib-compressed. The body holds four areas in order:
 * object descriptions, attributes, nodes and a string pool. Nodes are written breadth first from a
 * queue, and they refer to one another and to strings by byte offsets within their own area rather
 * than by pointers. The limits have to be checked before the body is built, since the builder
 * narrows counts to a byte without looking. The area offsets in the header are known only once the
 * body exists, and they count from the start of the uncompressed body.
 */
#include "DocumentPacker.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>

#include <rapidjson/document.h>
#include <zlib.h>
#include "WholeFile.h"
#include "base/JsonReader.h"

namespace docpack {

namespace document_packer {

constexpr size_t kHeaderSize = 88;
constexpr size_t kNodeSize = 16;

// Writes little-endian, so 0x01020304 becomes 04 03 02 01. It overwrites and never grows the
// vector: the four bytes at `at` must already exist.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The letters must stay consecutive and in this order because typeCode() subtracts 'N' from them:
// null is 0, false 1, true 2, object 3, array 4, string 5 and number 6.
char typeCharacter(const rapidjson::Value& value) {
    if (value.IsNull()) return 'N';
    if (value.IsFalse()) return 'O';
    if (value.IsTrue()) return 'P';
    if (value.IsObject()) return 'Q';
    if (value.IsArray()) return 'R';
    if (value.IsString()) return 'S';
    return 'T';
}

uint8_t typeCode(const rapidjson::Value& value) { return static_cast<uint8_t>(typeCharacter(value) - 'N'); }

// Good for one document only: body() does not clear the areas left by an earlier call. The queue
// keeps pointers into the parsed document, which must stay alive and unchanged until body()
// returns.
class Packer {
public:
    std::vector<uint8_t> body(const rapidjson::Value& root) {
        // The root is always an object node (a value at the root is wrapped in a one-member object).
        Pending first{&root, -1, -1, 0, ""};
        _nodes.resize(kNodeSize);
        _queue.push_back(first);
        while (!_queue.empty()) {
            // Copied before the pop, which destroys the queued entry; writeNode() may also add
            // entries to the queue.
            const Pending next = _queue.front();
            _queue.pop_front();
            writeNode(next);
        }
        // A description takes 12 bytes, of which the first four stay zero. The areas are joined
        // only now because each one keeps growing until the queue is empty.
        const size_t descriptions = _objects.size() * 12;
        std::vector<uint8_t> out(descriptions);
        for (size_t i = 0; i < _objects.size(); ++i) {
            put32(out, i * 12 + 4, _objects[i].name);
            put32(out, i * 12 + 8, _objects[i].attributes);
        }
        attributesAt = static_cast<uint32_t>(out.size());
        out.insert(out.end(), _attributes.begin(), _attributes.end());
        nodesAt = static_cast<uint32_t>(out.size());
        out.insert(out.end(), _nodes.begin(), _nodes.end());
        poolAt = static_cast<uint32_t>(out.size());
        out.insert(out.end(), _pool.begin(), _pool.end());
        return out;
    }

    // Set by body(), as offsets from the start of its result; they are zero until then.
    uint32_t attributesAt = 0;
    uint32_t nodesAt = 0;
    uint32_t poolAt = 0;

private:
    struct Pending {
        const rapidjson::Value* value;
        int16_t object;     // description of the object the node is a member of, or -1
        int16_t attribute;  // member index, or -1
        size_t at;          // byte offset of the node in the node area
        std::string name;   // the name of an array element node
    };
    struct Description {
        uint32_t name;
        uint32_t attributes;
    };

    // Returns the text's offset in the pool, adding it with a closing zero byte only if it is new.
    // Equal texts share one entry: in an empty pool "ab" gets 0, the next new text gets 3, and
    // "ab" again gives 0.
    uint32_t string(std::string_view text) {
        const auto it = _strings.find(std::string(text));
        if (it != _strings.end()) {
            return it->second;
        }
        const auto at = static_cast<uint32_t>(_pool.size());
        _pool.insert(_pool.end(), text.begin(), text.end());
        _pool.push_back(0);
        _strings.emplace(std::string(text), at);
        return at;
    }

    // A description of the object's members; its index.
    int16_t describe(const rapidjson::Value& object, std::string_view name) {
        // The members' attributes are adjacent, eight bytes each, so the description needs only
        // the offset of the first one. That offset counts from the start of the attribute area,
        // not of the body.
        const auto attributes = static_cast<uint32_t>(_attributes.size());
        for (const auto& member : object.GetObject()) {
            const size_t at = _attributes.size();
            _attributes.resize(at + 8);
            _attributes[at] = static_cast<uint8_t>(typeCharacter(member.value));
            put32(_attributes, at + 4, string(member.name.GetString()));
        }
        _objects.push_back({string(name), attributes});
        return static_cast<int16_t>(_objects.size() - 1);
    }

    // Different kinds can give the same text: true, 1 and "1" all become "1". The type letter or
    // type code is what tells them apart.
    std::string text(const rapidjson::Value& value) const {
        if (value.IsString()) return value.GetString();
        if (value.IsBool()) return value.IsTrue() ? "1" : "0";
        // The signed test comes first, so the unsigned one only catches values above the signed
        // 64-bit maximum. Integers keep all their digits.
        if (value.IsInt64()) return std::to_string(value.GetInt64());
        if (value.IsUint64()) return std::to_string(value.GetUint64());
        if (value.IsNumber()) {
            char buffer[32];
            // Nine significant digits are enough to restore a float exactly, but not every double:
            // 1.23456789012 becomes "1.23456789", and 3.0 becomes "3".
            std::snprintf(buffer, sizeof buffer, "%.9g", value.GetDouble());
            return buffer;
        }
        return "";
    }

    // Reserves the children's places and queues them.
    uint32_t children(const rapidjson::Value& value, int16_t description) {
        // All the children get their places in one resize, so they lie side by side and a parent
        // needs only the first offset and a count. An empty container still gets an offset, the
        // current end of the area, so the count must be read first.
        const size_t first = _nodes.size();
        const size_t count = value.IsObject() ? value.MemberCount() : value.Size();
        _nodes.resize(first + count * kNodeSize);
        size_t i = 0;
        if (value.IsObject()) {
            for (const auto& member : value.GetObject()) {
                _queue.push_back({&member.value, description, static_cast<int16_t>(i), first + i * kNodeSize, ""});
                ++i;
            }
        } else {
            for (const auto& element : value.GetArray()) {
                _queue.push_back({&element, -1, -1, first + i * kNodeSize, ""});
                ++i;
            }
        }
        return static_cast<uint32_t>(first);
    }

    // For {"a":[7,{"b":true}]} the root is at 0 with object 0, attribute -1 and child 16. The
    // array is at 16 with object 0, attribute 0, count 2 and child 32. The 7 is at 32 with object
    // -1, attribute 0 and count 6, its type code. The inner object is at 48 with object 1 and
    // attribute -1, and its member b is at 64 with object 1 and attribute 0.
    void writeNode(const Pending& node) {
        const rapidjson::Value& value = *node.value;
        int16_t object = node.object;
        int16_t attribute = node.attribute;
        uint8_t count = 0;
        uint32_t textAt = string("");
        uint32_t childAt = 0;
        const bool container = value.IsObject() || value.IsArray();
        if (attribute < 0 && !container) {
            // An array element that is a plain value: its kind in the count byte, its name (none)
            // where children would be.
            attribute = 0;
            count = typeCode(value);
            textAt = string(text(value));
            childAt = string(node.name);
        } else if (container) {
            const int16_t description = value.IsObject() ? describe(value, node.name) : -1;
            // Only the root and objects inside arrays name their own description. An object that
            // is a member keeps its owner's, and its own is reached through its children.
            if (attribute < 0 && value.IsObject()) {
                object = description;
            }
            count = static_cast<uint8_t>(value.IsObject() ? value.MemberCount() : value.Size());
            childAt = children(value, description);
        } else {
            textAt = string(text(value));
        }
        // Taken only after children(), whose resize can move the node storage and would leave an
        // earlier pointer dangling.
        uint8_t* at = _nodes.data() + node.at;
        at[0] = static_cast<uint8_t>(object);
        at[1] = static_cast<uint8_t>(static_cast<uint16_t>(object) >> 8);
        at[2] = static_cast<uint8_t>(attribute);
        at[3] = static_cast<uint8_t>(static_cast<uint16_t>(attribute) >> 8);
        at[4] = count;
        put32(_nodes, node.at + 8, textAt);
        put32(_nodes, node.at + 12, childAt);
    }

    std::deque<Pending> _queue;
    std::vector<Description> _objects;
    std::vector<uint8_t> _attributes;
    std::vector<uint8_t> _nodes;
    std::vector<char> _pool;
    std::map<std::string, uint32_t> _strings;
};

// Objects and arrays hold at most 255 entries (the count is a byte) and nest at most 64 deep.
const char* unpackable(const rapidjson::Value& value, int depth) {
    // The root counts as depth 0. Plain values are tested too, so a number at depth 65 is refused,
    // and the recursion itself stops there.
    if (depth > 64) {
        return "nests deeper than 64 levels";
    }
    if (value.IsObject()) {
        // A count of 256 would be stored as 0 in the node's count byte, hiding every member.
        if (value.MemberCount() > 255) return "an object has more than 255 members";
        for (const auto& member : value.GetObject()) {
            if (const char* why = unpackable(member.value, depth + 1)) return why;
        }
    } else if (value.IsArray()) {
        if (value.Size() > 255) return "an array has more than 255 elements";
        for (const auto& element : value.GetArray()) {
            if (const char* why = unpackable(element, depth + 1)) return why;
        }
    }
    return nullptr;
}

}  // namespace document_packer

PackResult packDocument(std::string_view jsonText, bool compress) {
    using namespace document_packer;
    PackResult result;
    rapidjson::Document document;
    const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, jsonText.data(), jsonText.size());
    if (!parsed) {
        result.error = "not JSON: " + parsed.reason() + " at byte " + std::to_string(parsed.offset);
        return result;
    }
    if (!document.IsObject()) {
        result.error = "the document is not a JSON object";
        return result;
    }
    if (const char* why = unpackable(document, 0)) {
        result.error = why;
        return result;
    }
    Packer packer;
    const std::vector<uint8_t> body = packer.body(document);
    std::vector<uint8_t> stored = body;
    if (compress) {
        // compress2 takes the buffer's capacity in `packed` and replaces it with the length used,
        // so the buffer starts at the worst-case size and is trimmed afterwards.
        uLongf packed = compressBound(static_cast<uLong>(body.size()));
        stored.resize(packed);
        if (compress2(stored.data(), &packed, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) !=
            Z_OK) {
            result.error = "the body does not compress";
            return result;
        }
        stored.resize(packed);
    }
    result.bytes.assign(kHeaderSize, 0);
    put32(result.bytes, 64, static_cast<uint32_t>(body.size()));
    // Zero here means that the body is stored uncompressed.
    put32(result.bytes, 68, compress ? static_cast<uint32_t>(stored.size()) : 0);
    put32(result.bytes, 76, packer.attributesAt);
    put32(result.bytes, 80, packer.nodesAt);
    put32(result.bytes, 84, packer.poolAt);
    result.bytes.insert(result.bytes.end(), stored.begin(), stored.end());
    result.ok = true;
    return result;
}

// `error` must not be null, as failures write through it directly. It is set only when something
// goes wrong.
bool packDocumentFile(const std::string& sourcePath, const std::string& outputPath, bool compress, std::string* error) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        *error = sourcePath + ": cannot be read";
        return false;
    }
    // The source is read in binary mode, so byte positions in parse errors match the file.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const PackResult result = packDocument(text, compress);
    if (!result.ok) {
        *error = sourcePath + ": " + result.error;
        return false;
    }
    return toolsupport::writeWholeFile(outputPath, result.bytes, error);
}

}  // namespace docpack
