/*
 * Unpacks a binary document and turns its node tree into records. load checks the header, copies
 * or inflates the body and remembers where the attribute, node and string areas begin. The tree is
 * read on the first call of records, into one flat list where the children of a node lie side by
 * side, and root makes a copy from it that owns its texts. A node that fails a check becomes an
 * empty record while its siblings are still read. Both results are kept for later calls, and the
 * records point into the body held by the container.
 */
#include "studio/DocumentContainer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include <zlib.h>

namespace studio {

namespace document_container {

// The most a deflate stream expands (1,032 to 1) and the largest body read at all.
constexpr uint64_t kMaxInflation = 1032;
constexpr uint64_t kMaxBody = uint64_t(256) << 20;
constexpr size_t kNodeSize = 16;

// Puts the bytes together lowest first, whatever the byte order or alignment rules of the machine:
// 01 02 00 00 gives 1 + 512 = 513.
uint32_t u32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The sign matters to the node reader, where a negative number means "none": FF FF gives -1.
int16_t i16(const uint8_t* at) { return static_cast<int16_t>(uint16_t(at[0]) | uint16_t(at[1]) << 8); }

// Reads the tree into a flat list of records, each node's children together, checking every
// offset on the way.
class Reader {
public:
    Reader(const uint8_t* body, size_t size, uint32_t attributes, uint32_t nodes, uint32_t pool,
           std::vector<DocumentRecord>& out)
        : _body(body), _size(size), _attributes(attributes), _nodes(nodes), _pool(pool), _out(out),
          // Every node of a tree has its own 16 bytes; a document that names nodes more often
          // than it holds them shares them and could expand without end.
          _budget(size / kNodeSize + 1) {}

    // The node at `offset` into the node area into record `index`; an empty record when it or
    // what it names lies outside.
    void read(uint64_t offset, size_t depth, size_t index) {
        // Running out of budget is remembered in _overrun rather than reported as a bad node,
        // because the whole result is then dropped. A body of 1,600 bytes allows 1600 / 16 + 1 =
        // 101 reads.
        if (_budget == 0) {
            _overrun = true;
            return;
        }
        --_budget;
        if (depth > DocumentContainer::kMaxDepth || !node(offset, depth, index)) {
            _out[index] = DocumentRecord{};
        }
    }

    bool exhausted() const { return _overrun; }

    // Where each record's children start in the list, and how many there are.
    void linkChildren() {
        // Runs only after the whole tree is read: the list may move in memory while it grows, so
        // until then children are known by index. The list must not grow after this, or the spans
        // would dangle.
        for (size_t i = 0; i < _out.size(); ++i) {
            if (_links[i].count != 0) {
                _out[i].children = std::span<const DocumentRecord>(_out.data() + _links[i].first, _links[i].count);
            }
        }
    }

    void begin() {
        // The node area usually runs up to the string pool: room for that many records at once.
        const size_t stated = _pool > _nodes ? (_pool - _nodes) / kNodeSize + 1 : 1;
        _out.reserve(std::min(stated, _budget));
        _links.reserve(std::min(stated, _budget));
        _out.assign(1, DocumentRecord{});
        _links.assign(1, Link{});
    }

private:
    struct Link {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    // Offsets are sums of a few 32-bit values held in 64 bits, so the addition cannot wrap round
    // and slip past the test.
    const uint8_t* at(uint64_t offset, uint64_t length) const { return offset + length <= _size ? _body + offset : nullptr; }

    std::optional<std::string_view> poolString(uint32_t offset) const {
        const uint64_t start = uint64_t(_pool) + offset;
        if (start >= _size) {
            return std::nullopt;
        }
        const auto* text = reinterpret_cast<const char*>(_body + start);
        // The terminator must lie inside the body, so the search stops at its end. The view leaves
        // the terminator out.
        const void* end = std::memchr(text, 0, _size - start);
        if (!end) {
            return std::nullopt;
        }
        return std::string_view(text, static_cast<const char*>(end) - text);
    }

    // Decodes one 16-byte node: object number, attribute number, count, text offset and child
    // offset. The signs of the two numbers choose between an array, a plain value, an object and
    // an attribute of an object. It returns false only before anything is written to the record,
    // so read can put an empty one there.
    bool node(uint64_t offset, size_t depth, size_t index) {
        const uint8_t* record = at(uint64_t(_nodes) + offset, kNodeSize);
        if (!record) {
            return false;
        }
        const int16_t object = i16(record);
        const int16_t attribute = i16(record + 2);
        const uint8_t count = record[4];
        const uint32_t childOffset = u32(record + 12);
        const auto text = poolString(u32(record + 8));
        if (!text) {
            return false;
        }
        const uint8_t* description = nullptr;
        if (object >= 0) {
            // Object descriptions are 12 bytes each from the start of the body, so object 2 lies
            // at bytes 24 to 35.
            description = at(uint64_t(object) * 12, 12);
            if (!description) {
                return false;
            }
        }
        DocumentRecord out;
        bool hasChildren = true;
        if (object < 0 && attribute < 0) {
            out.type = LegacyBinaryNode::Array;
            out.key = *text;
        } else if (object < 0) {
            // A plain value has no children, so its count byte holds the type and its child offset
            // points to the key in the pool. The range is checked before the cast.
            if (count > LegacyBinaryNode::Number) {
                return false;
            }
            out.type = static_cast<LegacyBinaryNode::Type>(count);
            const auto name = poolString(childOffset);
            if (!name) {
                return false;
            }
            out.key = *name;
            hasChildren = false;
        } else if (attribute < 0) {
            out.type = LegacyBinaryNode::Object;
            // The node's own text comes first as the key; the name in the object description is
            // used only when that text is empty.
            if (!text->empty()) {
                out.key = *text;
            } else {
                const auto name = poolString(u32(description + 4));
                if (!name) {
                    return false;
                }
                out.key = *name;
            }
        } else {
            const uint8_t* entry =
                at(uint64_t(_attributes) + u32(description + 8) + uint64_t(attribute) * 8, 8);
            // The type is a letter, and its distance from 'N' is the type number: 'N' gives 0 and
            // 'T' gives 6.
            if (!entry || entry[0] < 'N' || entry[0] > 'T') {
                return false;
            }
            const auto name = poolString(u32(entry + 4));
            if (!name) {
                return false;
            }
            out.key = *name;
            out.type = static_cast<LegacyBinaryNode::Type>(entry[0] - 'N');
        }
        if (out.type == LegacyBinaryNode::False || out.type == LegacyBinaryNode::True) {
            // The text decides between the two, whatever the stated type: "0" gives False, while
            // "1" or an empty text gives True.
            out.type = !text->empty() && text->front() == '0' ? LegacyBinaryNode::False : LegacyBinaryNode::True;
        }
        out.value = out.type == LegacyBinaryNode::String && *text == "null" ? std::string_view("") : *text;
        if (!hasChildren || count == 0) {
            _out[index] = out;
            return true;
        }
        // The whole run of children is checked before records are made for it; three children need
        // 48 bytes from childOffset.
        if (!at(uint64_t(_nodes) + childOffset, uint64_t(count) * kNodeSize)) {
            return false;
        }
        _out[index] = out;
        const size_t first = _out.size();
        // Room for all the children is taken before the first is read, so they stay together and
        // their own children go behind them. References into _out do not survive this, hence the
        // use of indices.
        _out.resize(first + count);
        _links.resize(first + count);
        _links[index] = {static_cast<uint32_t>(first), count};
        for (uint8_t i = 0; i < count && !_overrun; ++i) {
            read(uint64_t(childOffset) + uint64_t(i) * kNodeSize, depth + 1, first + i);
        }
        return true;
    }

    const uint8_t* _body;
    size_t _size;
    uint32_t _attributes;
    uint32_t _nodes;
    uint32_t _pool;
    std::vector<DocumentRecord>& _out;
    std::vector<Link> _links;
    size_t _budget;
    bool _overrun = false;
};

// The record and its subtree copied into records that own their texts.
void copy(const DocumentRecord& from, LegacyBinaryNode& to) {
    to.key = from.key;
    to.value = from.value;
    to.type = from.type;
    to.children.resize(from.children.size());
    for (size_t i = 0; i < from.children.size(); ++i) {
        copy(from.children[i], to.children[i]);
    }
}

}  // namespace document_container

bool DocumentContainer::load(const uint8_t* data, size_t size) {
    using namespace document_container;
    // A second call keeps the first document and does not look at the new data.
    if (_loaded) {
        return true;
    }
    if (!data || size < kHeaderSize) {
        return false;
    }
    const uint64_t bodySize = u32(data + 64);
    const uint64_t packedSize = u32(data + 68);
    const uint8_t* stored = data + kHeaderSize;
    const uint64_t available = size - kHeaderSize;
    // Sizes are checked before the body is allocated, so a damaged header asks for no memory.
    const bool fits = packedSize == 0
        ? bodySize <= available
        : packedSize <= available && bodySize <= packedSize * kMaxInflation && bodySize <= kMaxBody;
    if (!fits) {
        return false;
    }
    // Filled whole by the copy or the inflation, so left uninitialised.
    std::unique_ptr<uint8_t[]> body(new uint8_t[std::max<uint64_t>(bodySize, 1)]);
    if (packedSize == 0) {
        std::copy_n(stored, bodySize, body.get());
    } else {
        uLongf inflated = static_cast<uLongf>(bodySize);
        const int status = uncompress(body.get(), &inflated, stored, static_cast<uLong>(packedSize));
        // A stream that inflates to fewer bytes than stated is refused too, since the rest of the
        // buffer would be uninitialised.
        if (status != Z_OK || inflated != bodySize) {
            return false;
        }
    }
    // At least the root node must fit in the body. The fields are set only after this check, so a
    // failed load leaves the container as it was.
    if (uint64_t(u32(data + 80)) + kNodeSize > bodySize) {
        return false;
    }
    _body = std::move(body);
    _bodySize = bodySize;
    _attributes = u32(data + 76);
    _nodes = u32(data + 80);
    _pool = u32(data + 84);
    _loaded = true;
    return true;
}

const DocumentRecord& DocumentContainer::records() const {
    if (_records.empty()) {
        document_container::Reader reader(_body.get(), _bodySize, _attributes, _nodes, _pool, _records);
        reader.begin();
        if (_loaded) {
            reader.read(0, 0, 0);
            if (reader.exhausted()) {
                // A tree cut short is not handed out in part; one empty record takes its place.
                _records.assign(1, DocumentRecord{});
            } else {
                reader.linkChildren();
            }
        }
    }
    return _records.front();
}

const LegacyBinaryNode& DocumentContainer::root() const {
    // The copy is made once, on the first call, and later calls return the same tree.
    if (!_root) {
        LegacyBinaryNode root{{}, {}, {}, LegacyBinaryNode::Null};
        document_container::copy(records(), root);
        _root = std::move(root);
    }
    return *_root;
}

}  // namespace studio
