// The layout editor's binary documents: a JSON-like tree of named nodes with text values, kept in
// one zlib-compressed body with an object-description table, an attribute area, a node area and
// a string pool. Loading inflates the body; the tree is read from it in place when it is first
// asked for, as records whose names and texts point into the body. Every offset and count is
// checked against the body, so a damaged document reads as empty and a damaged node as an empty
// node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace studio {

// One record of a binary document: its name, its text and its children, with the JSON kind the
// document gives it.
struct LegacyBinaryNode {
    enum Type : uint8_t { Null = 0, False = 1, True = 2, Object = 3, Array = 4, String = 5, Number = 6 };

    std::string key;
    std::string value;
    std::vector<LegacyBinaryNode> children;
    Type type = String;
};

// A node of a loaded document, read in place: its name and text point into the container's body
// (each text is followed by a NUL, so it can go to the C library as it is) and its children are
// contiguous. Valid while the container lives.
struct DocumentRecord {
    using Type = LegacyBinaryNode::Type;

    std::string_view key = "";
    std::string_view value = "";
    std::span<const DocumentRecord> children;
    Type type = LegacyBinaryNode::Null;
};

class DocumentContainer {
public:
    static constexpr size_t kHeaderSize = 88;
    // Nodes nest at most this deep; a deeper node reads as empty.
    static constexpr size_t kMaxDepth = 64;

    // Reads the document's body once (a container already holding one keeps it). False, with an
    // empty root, when the header is short, the body does not lie in the file or does not inflate
    // to its stated size, or the root node lies outside the body.
    bool load(const uint8_t* data, size_t size);
    bool isLoaded() const { return _loaded; }
    // The tree in place, read on first use; empty when the document names its nodes more often
    // than it holds them (a tree that would expand without end).
    const DocumentRecord& records() const;
    // The same tree copied into records of their own.
    const LegacyBinaryNode& root() const;

private:
    bool _loaded = false;
    std::unique_ptr<uint8_t[]> _body;
    size_t _bodySize = 0;
    uint32_t _attributes = 0;
    uint32_t _nodes = 0;
    uint32_t _pool = 0;
    // The root first, then each node's children together.
    mutable std::vector<DocumentRecord> _records;
    mutable std::optional<LegacyBinaryNode> _root;
};

}  // namespace studio
