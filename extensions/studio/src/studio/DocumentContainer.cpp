#include "studio/DocumentContainer.h"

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

uint32_t u32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

int16_t i16(const uint8_t* at) { return static_cast<int16_t>(uint16_t(at[0]) | uint16_t(at[1]) << 8); }

class Reader {
public:
    Reader(const std::vector<uint8_t>& body, uint32_t attributes, uint32_t nodes, uint32_t pool)
        : _body(body), _attributes(attributes), _nodes(nodes), _pool(pool),
          // Every node of a tree has its own 16 bytes; a document that names nodes more often
          // than it holds them shares them and could expand without end.
          _budget(body.size() / kNodeSize + 1) {}

    // The node at `offset` into the node area; empty when it or what it names lies outside.
    void read(uint64_t offset, size_t depth, LegacyBinaryNode& out) {
        if (_budget == 0) {
            _overrun = true;
            return;
        }
        --_budget;
        if (depth > DocumentContainer::kMaxDepth || !node(offset, depth, out)) {
            out = LegacyBinaryNode{{}, {}, {}, LegacyBinaryNode::Null};
        }
    }

    bool exhausted() const { return _overrun; }

private:
    const uint8_t* at(uint64_t offset, uint64_t length) const {
        return offset + length <= _body.size() ? _body.data() + offset : nullptr;
    }

    std::optional<std::string_view> poolString(uint32_t offset) const {
        const uint64_t start = uint64_t(_pool) + offset;
        if (start >= _body.size()) {
            return std::nullopt;
        }
        const auto* text = reinterpret_cast<const char*>(_body.data() + start);
        const void* end = std::memchr(text, 0, _body.size() - start);
        if (!end) {
            return std::nullopt;
        }
        return std::string_view(text, static_cast<const char*>(end) - text);
    }

    bool node(uint64_t offset, size_t depth, LegacyBinaryNode& out) {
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
            description = at(uint64_t(object) * 12, 12);
            if (!description) {
                return false;
            }
        }
        bool hasChildren = true;
        if (object < 0 && attribute < 0) {
            out.type = LegacyBinaryNode::Array;
            out.key = *text;
        } else if (object < 0) {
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
            out.type = !text->empty() && text->front() == '0' ? LegacyBinaryNode::False : LegacyBinaryNode::True;
        }
        out.value = out.type == LegacyBinaryNode::String && *text == "null" ? std::string_view() : *text;
        if (!hasChildren || count == 0) {
            return true;
        }
        if (!at(uint64_t(_nodes) + childOffset, uint64_t(count) * kNodeSize)) {
            return false;
        }
        out.children.resize(count);
        for (uint8_t i = 0; i < count && !_overrun; ++i) {
            read(uint64_t(childOffset) + uint64_t(i) * kNodeSize, depth + 1, out.children[i]);
        }
        return true;
    }

    const std::vector<uint8_t>& _body;
    uint32_t _attributes;
    uint32_t _nodes;
    uint32_t _pool;
    size_t _budget;
    bool _overrun = false;
};

}  // namespace document_container

bool DocumentContainer::load(const uint8_t* data, size_t size) {
    using namespace document_container;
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
    std::vector<uint8_t> body;
    if (packedSize == 0) {
        if (bodySize > available) {
            return false;
        }
        body.assign(stored, stored + bodySize);
    } else {
        if (packedSize > available || bodySize > packedSize * kMaxInflation || bodySize > kMaxBody) {
            return false;
        }
        body.resize(bodySize);
        uLongf inflated = static_cast<uLongf>(bodySize);
        const int status = uncompress(body.data(), &inflated, stored, static_cast<uLong>(packedSize));
        if (status != Z_OK || inflated != bodySize) {
            return false;
        }
    }
    if (uint64_t(u32(data + 80)) + kNodeSize > body.size()) {
        return false;
    }
    _body = std::move(body);
    _attributes = u32(data + 76);
    _nodes = u32(data + 80);
    _pool = u32(data + 84);
    _loaded = true;
    return true;
}

const LegacyBinaryNode& DocumentContainer::root() const {
    if (!_root) {
        LegacyBinaryNode root{{}, {}, {}, LegacyBinaryNode::Null};
        if (_loaded) {
            document_container::Reader reader(_body, _attributes, _nodes, _pool);
            reader.read(0, 0, root);
            if (reader.exhausted()) {
                root = LegacyBinaryNode{{}, {}, {}, LegacyBinaryNode::Null};
            }
        }
        _root = std::move(root);
    }
    return *_root;
}

}  // namespace studio
