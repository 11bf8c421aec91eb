// ax::FxAbstractNode and its object, property and atom kinds: the compiled form of particle and
// material scripts. The compiler's cache owns the nodes for the life of the process; translators
// read them and set `context` to the object they built from a node, so that the translators of
// nested nodes can reach it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ax {

enum class FxNodeKind : int32_t { Atom = 1, Object = 2, Property = 3 };

class FxAbstractNode;
// Owned pointers, in script order.
using FxAbstractNodeList = std::vector<FxAbstractNode*>;

class FxAbstractNode {
public:
    FxAbstractNode(FxNodeKind kind, FxAbstractNode* parent) : kind(kind), parent(parent) {}
    virtual ~FxAbstractNode() = default;
    FxAbstractNode(const FxAbstractNode&) = delete;
    FxAbstractNode& operator=(const FxAbstractNode&) = delete;

    // A deep copy with the same parent pointer.
    virtual FxAbstractNode* clone() const = 0;
    // The type word of an object, the keyword of a property, the text of an atom.
    virtual std::string getValue() const = 0;

    std::string file;
    int32_t line = 0;
    FxNodeKind kind;
    FxAbstractNode* parent;     // not owned
    void* context = nullptr;    // not owned; set by translators
};

class FxObjectAbstractNode final : public FxAbstractNode {
public:
    explicit FxObjectAbstractNode(FxAbstractNode* parent) : FxAbstractNode(FxNodeKind::Object, parent) {}
    ~FxObjectAbstractNode() override;
    FxAbstractNode* clone() const override;
    std::string getValue() const override { return typeName; }

    std::string name;       // the second header word when it is a plain word
    std::string typeName;   // the first header word
    FxAbstractNodeList children;
    FxAbstractNodeList values;  // the remaining header words, atoms
};

class FxPropertyAbstractNode final : public FxAbstractNode {
public:
    explicit FxPropertyAbstractNode(FxAbstractNode* parent) : FxAbstractNode(FxNodeKind::Property, parent) {}
    ~FxPropertyAbstractNode() override;
    FxAbstractNode* clone() const override;
    std::string getValue() const override { return name; }

    std::string name;
    FxAbstractNodeList values;
};

class FxAtomAbstractNode final : public FxAbstractNode {
public:
    explicit FxAtomAbstractNode(FxAbstractNode* parent) : FxAbstractNode(FxNodeKind::Atom, parent) {}
    FxAbstractNode* clone() const override;
    std::string getValue() const override { return value; }

    std::string value;
};

// Deletes every node of the list and empties it.
void deleteNodes(FxAbstractNodeList& nodes);

}  // namespace ax
