/*
 * Implements deep copying and recursive deletion for the script node tree. A node deletes its
 * child and value lists in its destructor, so deleting a root frees the whole subtree. Cloning
 * recurses the same way and points each nested copy at its new parent.
 */
#include "particle3d/FxAbstractNode.h"

namespace ax {

namespace {

void cloneInto(const FxAbstractNodeList& from, FxAbstractNodeList& to, FxAbstractNode* newParent) {
    to.reserve(from.size());
    for (const FxAbstractNode* node : from) {
        FxAbstractNode* copy = node->clone();
        copy->parent = newParent;
        to.push_back(copy);
    }
}

void copyPlace(const FxAbstractNode& from, FxAbstractNode& to) {
    to.file = from.file;
    to.line = from.line;
}

}  // namespace

void deleteNodes(FxAbstractNodeList& nodes) {
    for (FxAbstractNode* node : nodes) delete node;
    nodes.clear();
}

FxObjectAbstractNode::~FxObjectAbstractNode() {
    deleteNodes(children);
    deleteNodes(values);
}

// The copy keeps the original's parent pointer but is not added to that parent's lists, so the
// caller must own it. The context pointer is copied as is, so both nodes refer to the same built
// object.
FxAbstractNode* FxObjectAbstractNode::clone() const {
    auto* copy = new FxObjectAbstractNode(parent);
    copyPlace(*this, *copy);
    copy->name = name;
    copy->typeName = typeName;
    copy->context = context;
    cloneInto(children, copy->children, copy);
    cloneInto(values, copy->values, copy);
    return copy;
}

FxPropertyAbstractNode::~FxPropertyAbstractNode() { deleteNodes(values); }

FxAbstractNode* FxPropertyAbstractNode::clone() const {
    auto* copy = new FxPropertyAbstractNode(parent);
    copyPlace(*this, *copy);
    copy->name = name;
    cloneInto(values, copy->values, copy);
    return copy;
}

FxAbstractNode* FxAtomAbstractNode::clone() const {
    auto* copy = new FxAtomAbstractNode(parent);
    copyPlace(*this, *copy);
    copy->value = value;
    return copy;
}

}  // namespace ax
